#pragma once
// A finger source that does anything a restless hand could: one to five fingers at once touching down
// anywhere, dragging by random amounts, lifting, tapping, buttons included. It proves that no input breaks
// the game. Its choices come from a generator of its own, seeded from the run's seed: a seed replays them,
// and a recording of them plays back without them drawing from the game's generator.

#include "platform/input/FingerSource.h"

#include <cstdint>
#include <random>
#include <vector>

namespace game {

class ChaosFingers final : public platform::FingerSource {
public:
    static constexpr int MaxFingers = 5;

    explicit ChaosFingers(uint64_t seed) : random_(seed) {}

    void Poll(platform::FingerFeed& feed, const platform::InputFrame& frame) override;

private:
    int Percent() { return static_cast<int>(random_() % 100); }
    float Between(float low, float high) { return std::uniform_real_distribution<float>(low, high)(random_); }
    platform::Vector2 Anywhere();

    std::mt19937_64 random_;
    struct Down {
        int64_t contact;
        platform::Vector2 at;
    };

    std::vector<Down> down_;
    int64_t contacts_ = 0;
};

}  // namespace game
