#pragma once
// The rear bearer: carries the back of the stretcher. It has no physics and no input of its own; its runner
// places it every frame and passes it every status change.

#include "core/BaseBehaviour.h"
#include "platform/anim/Animator.h"
#include "platform/scene/Ref.h"
#include "runners/CharactorStatus.h"

namespace game {

class Pet final : public BaseBehaviour {
    PLATFORM_COMPONENT(Pet)

public:
    CharactorStatus charactorStatus = CharactorStatus::NONE;

    // Plays the status's animation, without the runner's physics; the current status again does nothing.
    void SetStatus(CharactorStatus status);

    void VisitFields(platform::FieldVisitor& visitor) override;

protected:
    void OnCreate() override;

private:
    platform::Ref<platform::Animator> _animator;
};

}  // namespace game
