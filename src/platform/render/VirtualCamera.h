#pragma once
// A camera placement that a camera brain can make live. Each frame, in the Cameras stage, it moves its own
// object: to its follow target plus `followOffset` (world axes), closing the gap with `damping` seconds
// per axis, and turns to its look-at target plus `lookAtOffset` (world axes) with `lookAtDamping` seconds. Without a follow target it keeps
// its authored position; without a look-at target, its authored rotation. The live one is the active one of
// the highest priority, the most recently activated among equals.

#include "platform/render/CameraState.h"
#include "platform/render/RenderService.h"
#include "platform/scene/Transform.h"

#include <cstdint>

namespace platform {

class VirtualCamera final : public RenderComponent<VirtualCamera> {
    PLATFORM_COMPONENT(VirtualCamera)

public:
    int priority = 10;
    Ref<Transform> follow;
    Ref<Transform> lookAt;
    Vector3 followOffset{0, 4, -7};
    Vector3 lookAtOffset{0, 0, 0};  // a point ahead of a runner, say, rather than the runner itself
    Vector3 damping{1, 1, 1};  // seconds to close all but 1% of the gap to the follow point, per axis
    float lookAtDamping = 0;   // seconds, the same for turning towards the look-at target
    float fieldOfView = 60;

    // The placement as of the last camera update.
    CameraState state() const;
    // Order in which the cameras went live; a later activation has a larger number.
    uint64_t activationOrder() const { return activationOrder_; }

    // Moves the object towards its targets; the first update after activation goes straight there.
    void UpdateState(float deltaTime);

    void VisitFields(FieldVisitor& visitor) override;

private:
    friend class RenderService;

    uint64_t activationOrder_ = 0;
    bool settled_ = false;  // false until the first update after activation
};

// The part of a gap that is left after `deltaTime` when `seconds` closes all but 1% of it.
float DampedRemainder(float seconds, float deltaTime);

}  // namespace platform
