/*
 * Turns linear progress into eased progress with a closed formula per curve. No state is kept, so
 * progress can be asked for in any order, and the in and in-out bounces are mirrored or halved
 * copies of the out bounce.
 */
#include "platform/tween/Ease.h"

#include <cmath>

namespace platform {

namespace {

constexpr float HalfPi = 1.57079632679489661923f;
constexpr float Pi = 3.14159265358979323846f;
// How far the back eases pull back before they go: about 10% of the way.
constexpr float BackPull = 1.70158f;
constexpr float InOutBackPull = BackPull * 1.525f;

float OutBounce(float t) {
    // Four falling arcs, each a quarter of the height of the last.
    constexpr float Strength = 7.5625f;
    // Strength is Step squared, so the first arc reaches exactly 1 at t = 1 / 2.75. The later
    // offsets fit the same way: the second arc is 0.25 + 0.75 = 1 at both edges. Changing one
    // constant alone makes the curve jump.
    constexpr float Step = 2.75f;
    if (t < 1 / Step) return Strength * t * t;
    if (t < 2 / Step) {
        t -= 1.5f / Step;
        return Strength * t * t + 0.75f;
    }
    if (t < 2.5f / Step) {
        t -= 2.25f / Step;
        return Strength * t * t + 0.9375f;
    }
    t -= 2.625f / Step;
    return Strength * t * t + 0.984375f;
}

}  // namespace

float Evaluate(Ease ease, float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::InQuad:
        return t * t;
    case Ease::OutQuad:
        return t * (2 - t);
    case Ease::InOutQuad:
        return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    case Ease::InSine:
        return 1 - std::cos(t * HalfPi);
    case Ease::OutSine:
        return std::sin(t * HalfPi);
    case Ease::InOutSine:
        return (1 - std::cos(t * Pi)) / 2;
    case Ease::InBack:
        return t * t * ((BackPull + 1) * t - BackPull);
    case Ease::OutBack: {
        float u = t - 1;
        return 1 + u * u * ((BackPull + 1) * u + BackPull);
    }
    case Ease::InOutBack: {
        float u = 2 * t;
        if (u < 1) return u * u * ((InOutBackPull + 1) * u - InOutBackPull) / 2;
        u -= 2;
        return (u * u * ((InOutBackPull + 1) * u + InOutBackPull) + 2) / 2;
    }
    case Ease::InBounce:
        return 1 - OutBounce(1 - t);
    case Ease::OutBounce:
        return OutBounce(t);
    case Ease::InOutBounce:
        // Both halves meet at 0.5 because OutBounce(0) is 0. At t = 0.25 the first gives (1 -
        // OutBounce(0.5)) / 2 = (1 - 0.765625) / 2, about 0.117.
        return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
    }
    return t;
}

}  // namespace platform
