#pragma once
// A rigid placement in the world: where a body is and how it is turned, without scale.

#include "platform/math/Math.h"

namespace platform {

struct Pose {
    Vector3 position{0, 0, 0};
    Quaternion rotation{1, 0, 0, 0};

    // The placement `t` of the way from `a` to `b` (t in [0, 1]).
    static Pose Interpolate(const Pose& a, const Pose& b, float t) {
        return {math::Lerp(a.position, b.position, t), math::Slerp(a.rotation, b.rotation, t)};
    }
    Matrix4 matrix() const { return math::TRS(position, rotation, {1, 1, 1}); }
};

}  // namespace platform
