#include "platform/render/CameraState.h"

namespace platform {

CameraState CameraState::Lerp(const CameraState& from, const CameraState& to, float t) {
    return {math::LerpUnclamped(from.position, to.position, t), math::Slerp(from.rotation, to.rotation, t),
            math::LerpUnclamped(from.fieldOfView, to.fieldOfView, t)};
}

}  // namespace platform
