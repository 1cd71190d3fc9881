/*
 * Drives the registered Animators from two engine stage hooks, first poses, then IK. The hooks
 * capture this object, so the destructor removes them. The IK pass works on references that are
 * checked again after each round of callbacks.
 */
#include "platform/anim/AnimationService.h"

#include "platform/anim/Animator.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

namespace platform {

AnimationService::AnimationService(Engine& engine) : engine_(engine) {
    posesHook_ = engine.AddStageHook(FrameStage::Animation, [this] { PlayPoses(); });
    ikHook_ = engine.AddStageHook(FrameStage::InverseKinematics, [this] { RunIKPass(); });
}

AnimationService::~AnimationService() {
    engine_.RemoveStageHook(posesHook_);
    engine_.RemoveStageHook(ikHook_);
}

void AnimationService::PlayPoses() {
    float deltaTime = engine_.time().deltaTime;
    for (Animator* animator : animators_) animator->PlayPose(deltaTime);
}

void AnimationService::RunIKPass() {
    passing_.assign(animators_.begin(), animators_.end());
    for (const Ref<Animator>& entry : passing_) {
        Animator* animator = entry.get();
        // Checked at each Animator's turn, not when the list is copied, because OnIK calls made
        // for an earlier one may have changed it.
        if (!animator || !animator->isActiveAndEnabled() || !animator->WantsIKPass()) continue;
        listeners_.clear();
        for (Behaviour* behaviour : animator->gameObject()->GetComponents<Behaviour>())
            listeners_.emplace_back(behaviour);
        for (const Ref<Behaviour>& listener : listeners_)
            if (Behaviour* behaviour = listener.get(); behaviour && behaviour->isActiveAndEnabled())
                World::Call(*behaviour, "OnIK", [](Behaviour& self) { self.OnIK(0); });
        // The OnIK calls just made may have destroyed or disabled this Animator, so it is looked
        // up again before its bones are touched.
        if (animator == entry.get() && animator->isActiveAndEnabled()) animator->SolveHands();
    }
}

}  // namespace platform
