#pragma once
// Frame and game time of the running engine. Inside a fixed step, deltaTime is the fixed step and time is
// the fixed-step clock.

#include <cstdint>

namespace platform {

// Two game times this close are the same moment. Frame times are floats, and their sums drift a little from
// whole multiples of a frame: a wait of a whole number of frames must not end a frame late for it.
inline constexpr double TimeTolerance = 1e-6;

struct TimeState {
    float deltaTime = 0;           // scaled frame time, from a frame time clamped to maximumDeltaTime
    float unscaledDeltaTime = 0;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 0.1f;
    float timeScale = 1;
    double time = 0;               // scaled game time at the start of this frame
    double fixedTime = 0;          // scaled game time of the current or last fixed step
    double unscaledTime = 0;
    uint64_t frameCount = 0;
    bool inFixedStep = false;
};

class Time {
public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static float fixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);
    static float timeScale();
    static void SetTimeScale(float scale);
    static double time();
    static double unscaledTime();
    static uint64_t frameCount();
};

}  // namespace platform
