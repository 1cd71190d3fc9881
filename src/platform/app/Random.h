#pragma once
// The one random generator of the engine; all game randomness goes through it, so a seed replays a run.

#include <cstdint>

namespace platform {

class Random {
public:
    static void InitState(uint64_t seed);
    // An integer in [min, max): the upper end is excluded; max <= min gives min.
    static int Range(int min, int max);
    // A float in [min, max]: both ends included.
    static float Range(float min, float max);
    // A float in [0, 1], both ends included.
    static float value();
    // Where a draw of 32 random bits lands in [min, max]: all zeros on min, all ones on max.
    static float FromBits(uint32_t bits, float min = 0, float max = 1);
    static uint32_t NextBits();
};

}  // namespace platform
