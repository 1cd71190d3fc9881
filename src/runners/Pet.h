#pragma once
// The rear bearer: carries the back of the stretcher. It has no physics and no input of its own; its runner
// places it every frame, turns its model with the steering and passes it every status change.

#include "core/BaseBehaviour.h"
#include "platform/anim/Animator.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"
#include "runners/CharactorStatus.h"

#include <string>

namespace game {

class Pet final : public BaseBehaviour {
    PLATFORM_COMPONENT(Pet)

public:
    // A turn at a bend takes the rear bearer this long, twice its runner's.
    static constexpr float TurnSeconds = 2;

    CharactorStatus charactorStatus = CharactorStatus::NONE;

    // Plays the status's animation, without the runner's physics; the current status again does nothing.
    void SetStatus(CharactorStatus status);
    // Writes the animation parameter straight, leaving the status as it is.
    void SetAnimtorInteger(int status);
    void SetWorldPosition(const platform::Vector3& pos);
    void SetModelLocalEulerAngles(float rotateY);
    // Collapses as a ragdoll.
    void SetDie();
    // Turns the whole bearer, over 2 s, by the turn that takes `fromDirection` to `toDirection`.
    void RotationStretcher(const platform::Vector3& fromDirection, const platform::Vector3& toDirection);

    void VisitFields(platform::FieldVisitor& visitor) override;

protected:
    void OnCreate() override;
    void Start() override;

private:
    platform::Ref<platform::Animator> _animator;
    std::string _steering = "state";
    platform::Ref<platform::Transform> _Root;
};

}  // namespace game
