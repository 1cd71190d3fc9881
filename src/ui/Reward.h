#pragma once
// The reward of a won level as the settlement pays it. It is worked out in single precision, so a
// multiplier of 1.2 gives a little more than 120: the prize label shows 120 while the credit, rounded up,
// is 121. The coins that fly to the gold count each add an even share, also rounded up.

#include <cstdint>
#include <string>

namespace game::Reward {

constexpr int Coins = 20;

// The reward of a multiplier: mult x 100, in single precision.
float Of(float mult);
// The gold stored for a reward: rounded up to a whole coin.
int32_t Credit(float gold);
// What one arriving coin adds to the gold shown: the reward over the coins, rounded up.
int32_t CoinShare(float gold);
// The reward as the prize panel writes it: at most 7 significant digits, without trailing zeros or point.
std::string Label(float gold);

}  // namespace game::Reward
