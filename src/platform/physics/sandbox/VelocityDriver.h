#pragma once
// Steers its rigid body by velocity, the way a runner is steered: each physics step the horizontal velocity
// moves `rate` of the way to `targetVelocity` (v <- v + rate * (target - v)) and gravity keeps the vertical
// part. With `bounce` set, running into a solid collider turns the target away from it: the target's
// direction is reflected about the first contact normal.

#include "platform/scene/Behaviour.h"

namespace platform {

class VelocityDriver : public Behaviour {
    PLATFORM_COMPONENT(VelocityDriver)

public:
    Vector3 targetVelocity{0, 0, 8};
    float rate = 0.35f;
    bool bounce = false;

    void VisitFields(FieldVisitor& visitor) override;
    void FixedUpdate() override;
    void OnCollisionEnter(const Collision& collision) override;
};

}  // namespace platform
