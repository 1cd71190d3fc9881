#pragma once
// Ease curves: how a tween's progress (0 at the start, 1 at the end) is shaped over its time.

namespace platform {

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InSine,
    OutSine,
    InOutSine,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
};

// The eased progress at `t` in [0, 1]; exactly 0 at or before the start and exactly 1 at or after the end.
// Back eases overshoot below 0 and above 1 in between.
float Evaluate(Ease ease, float t);

}  // namespace platform
