#pragma once
// Where a camera is, where it looks and how wide: what virtual cameras produce and the brain blends.

#include "platform/math/Math.h"

#include <optional>

namespace platform {

struct CameraState {
    Vector3 position{0, 0, 0};
    Quaternion rotation{1, 0, 0, 0};
    float fieldOfView = 60;
    // The point it looks at, when it looks at a target.
    std::optional<Vector3> focus;

    // `t` 0 gives `from`, 1 gives `to`; positions and fields of view straight, rotations along the arc. When
    // both look at a point, the blend looks at the point blended between theirs instead, so that a swing
    // from one side of a target to the other keeps the target in view.
    static CameraState Lerp(const CameraState& from, const CameraState& to, float t);
};

}  // namespace platform
