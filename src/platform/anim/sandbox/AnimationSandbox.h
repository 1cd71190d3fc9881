#pragma once
// Shows a humanoid's poses one after another with its hands held on two handles. From game time
// k x `secondsPerPose` on, the Animator's "state" parameter is `firstState` + k, counted round from
// `lastState` back to `firstState`, so that a screenshot at a chosen time shows a chosen pose; each IK pass
// puts the hands on `leftHandle` and `rightHandle` with full weight. It belongs on the object of the
// Animator it drives, where the IK pass calls it.

#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace platform {

class Animator;

class AnimationSandbox final : public Behaviour {
    PLATFORM_COMPONENT(AnimationSandbox)

public:
    Ref<Transform> leftHandle;
    Ref<Transform> rightHandle;
    int firstState = 0;
    int lastState = 5;
    float secondsPerPose = 2;

    // The state shown at `gameTime`.
    int StateAt(double gameTime) const;

    void VisitFields(FieldVisitor& visitor) override;
    void Update() override;
    void OnIK(int layerIndex) override;

private:
    Animator* animator() const;
};

}  // namespace platform
