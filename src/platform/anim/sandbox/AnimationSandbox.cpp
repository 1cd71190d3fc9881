/*
 * Derives the pose from game time alone and pins the hands during the IK pass, keeping nothing
 * between calls. Both steps look the Animator up afresh and do nothing without one.
 */
#include "platform/anim/sandbox/AnimationSandbox.h"

#include "platform/anim/Animator.h"
#include "platform/app/Time.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/GameObject.h"

#include <algorithm>
#include <cmath>

namespace platform {

void AnimationSandbox::VisitFields(FieldVisitor& visitor) {
    Behaviour::VisitFields(visitor);
    visitor.Field("leftHandle", leftHandle);
    visitor.Field("rightHandle", rightHandle);
    visitor.Field("firstState", firstState);
    visitor.Field("lastState", lastState);
    visitor.Field("secondsPerPose", secondsPerPose);
}

Animator* AnimationSandbox::animator() const { return GetComponent<Animator>(); }

// With states 0 to 5 and 2 seconds each, time 13 gives floor(6.5) = 6, and 6 mod 6 is state 0
// again. A `lastState` below `firstState` counts as one state, and the 1e-3 minimum keeps a zero
// duration from dividing by zero.
int AnimationSandbox::StateAt(double gameTime) const {
    int count = std::max(lastState - firstState + 1, 1);
    double poses = std::floor(gameTime / std::max(secondsPerPose, 1e-3f));
    return firstState + static_cast<int>(std::fmod(poses, static_cast<double>(count)));
}

void AnimationSandbox::Update() {
    if (Animator* driven = animator()) driven->SetInteger("state", StateAt(Time::time()));
}

void AnimationSandbox::OnIK(int) {
    Animator* driven = animator();
    if (!driven) return;
    const Ref<Transform>* handles[] = {&leftHandle, &rightHandle};
    const AvatarIKGoal goals[] = {AvatarIKGoal::LeftHand, AvatarIKGoal::RightHand};
    for (size_t i = 0; i < 2; ++i) {
        Transform* handle = handles[i]->get();
        // Written with or without a handle, so a handle that goes away takes its hand's weight
        // back to 0.
        driven->SetIKPositionWeight(goals[i], handle ? 1.0f : 0.0f);
        if (handle) driven->SetIKPosition(goals[i], handle->position());
    }
}

}  // namespace platform

PLATFORM_REGISTER_COMPONENT(platform::AnimationSandbox)
