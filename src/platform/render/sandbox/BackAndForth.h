#pragma once
// Moves its object to and fro along `offset` from where it started, easing in and out at each end, one
// round trip every `period` seconds. Moved in the physics step, so that anything that follows the object
// per physics step sees it move smoothly.

#include "platform/scene/Behaviour.h"

namespace platform {

class BackAndForth final : public Behaviour {
    PLATFORM_COMPONENT(BackAndForth)

public:
    Vector3 offset{3, 0, 0};
    float period = 3;

    void Start() override;
    void FixedUpdate() override;
    void VisitFields(FieldVisitor& visitor) override;

private:
    Vector3 start_{0, 0, 0};
    float phase_ = 0;  // seconds into the round trip
};

}  // namespace platform
