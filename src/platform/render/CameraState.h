#pragma once
// Where a camera is, where it looks and how wide: what virtual cameras produce and the brain blends.

#include "platform/math/Math.h"

namespace platform {

struct CameraState {
    Vector3 position{0, 0, 0};
    Quaternion rotation{1, 0, 0, 0};
    float fieldOfView = 60;

    // `t` 0 gives `from`, 1 gives `to`; positions and fields of view straight, rotations along the arc.
    static CameraState Lerp(const CameraState& from, const CameraState& to, float t);
};

}  // namespace platform
