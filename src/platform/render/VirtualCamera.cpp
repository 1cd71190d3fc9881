/*
 * Moves a virtual camera's object towards its targets and reports the result as a camera state.
 * Position and rotation are eased with the same exponential decay, and the first update after
 * activation skips the easing.
 */
#include "platform/render/VirtualCamera.h"

#include "platform/scene/ComponentRegistry.h"

#include <cmath>

namespace platform {

PLATFORM_REGISTER_COMPONENT(VirtualCamera)

float DampedRemainder(float seconds, float deltaTime) {
    // Zero seconds is tested first, so an undamped axis arrives even when no time has passed.
    if (seconds <= 0) return 0;
    if (deltaTime <= 0) return 1;
    // ln(0.01): after `seconds`, 1% of the gap is left.
    constexpr float LogResidual = -4.60517019f;
    // Independent of frame rate: with `seconds` 1, a step of 0.5 leaves 0.1, and two such steps
    // leave 0.1 * 0.1 = 0.01, the same as one step of 1.
    return std::exp(LogResidual * deltaTime / seconds);
}

CameraState VirtualCamera::state() const {
    CameraState placement{transform()->position(), transform()->rotation(), fieldOfView, std::nullopt};
    if (Transform* target = lookAt.get()) placement.focus = target->position() + lookAtOffset;
    return placement;
}

void VirtualCamera::UpdateState(float deltaTime) {
    Transform* self = transform();
    Vector3 position = self->position();
    if (Transform* target = follow.get()) {
        Vector3 wanted = target->position() + followOffset;
        if (settled_) {
            Vector3 gap = wanted - position;
            for (int axis = 0; axis < 3; ++axis) gap[axis] *= DampedRemainder(damping[axis], deltaTime);
            // Steps back from the goal by what is left of the gap: goal 10, position 0 and
            // remainder 0.1 give 9.
            wanted -= gap;
        }
        position = wanted;
    }
    Quaternion rotation = self->rotation();
    if (Transform* target = lookAt.get()) {
        // Aims from the position just computed, not from last frame's.
        Vector3 toTarget = target->position() + lookAtOffset - position;
        // A target within about 0.0001 of the camera gives no usable direction, so the rotation
        // stays.
        if (glm::dot(toTarget, toTarget) > 1e-8f) {
            Quaternion wanted = math::LookRotation(toTarget);
            // Slerp starts at the goal, so a remainder of 0 is fully turned and 1 has not turned
            // at all.
            rotation = settled_ ? math::Slerp(wanted, rotation, DampedRemainder(lookAtDamping, deltaTime)) : wanted;
        }
    }
    self->SetPositionAndRotation(position, rotation);
    settled_ = true;
}

void VirtualCamera::VisitFields(FieldVisitor& visitor) {
    Component::VisitFields(visitor);
    visitor.Field("priority", priority);
    visitor.Field("follow", follow);
    visitor.Field("lookAt", lookAt);
    visitor.Field("followOffset", followOffset);
    visitor.Field("lookAtOffset", lookAtOffset);
    visitor.Field("damping", damping);
    visitor.Field("lookAtDamping", lookAtDamping);
    visitor.Field("fieldOfView", fieldOfView);
}

}  // namespace platform
