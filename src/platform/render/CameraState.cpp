/*
 * Mixes two camera views, letting a shared interest in a focus point override the plain rotation
 * blend.
 */
#include "platform/render/CameraState.h"

namespace platform {

CameraState CameraState::Lerp(const CameraState& from, const CameraState& to, float t) {
    CameraState blended{math::LerpUnclamped(from.position, to.position, t), math::Slerp(from.rotation, to.rotation, t),
                        math::LerpUnclamped(from.fieldOfView, to.fieldOfView, t), std::nullopt};
    if (from.focus && to.focus) {
        blended.focus = math::LerpUnclamped(*from.focus, *to.focus, t);
        Vector3 view = *blended.focus - blended.position;
        // Closer than 0.1 mm to the focus there is no usable direction, so the interpolated
        // rotation stays.
        if (glm::dot(view, view) > 1e-8f) blended.rotation = math::LookRotation(view);
    }
    return blended;
}

}  // namespace platform
