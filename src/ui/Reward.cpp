/*
 * Turns a multiplier into gold amounts and text.
 */
#include "ui/Reward.h"

#include <cmath>
#include <cstdio>

namespace game::Reward {

float Of(float mult) { return mult * 100.0f; }

int32_t Credit(float gold) { return static_cast<int32_t>(std::ceil(gold)); }

// A multiplier of 1.2 gives just over 120, so the share is 7, not 6.
int32_t CoinShare(float gold) { return static_cast<int32_t>(std::ceil(gold / static_cast<float>(Coins))); }

std::string Label(float gold) {
    char text[32];
    std::snprintf(text, sizeof text, "%.7g", static_cast<double>(gold));
    return text;
}

}  // namespace game::Reward
