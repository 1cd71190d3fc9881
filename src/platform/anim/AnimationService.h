#pragma once
// The animation side of the engine: it knows every live Animator, writes their poses and root motion in the
// Animation stage, and runs the IK pass in the InverseKinematics stage, after every pose of the frame: for
// each Animator whose controller asks for it, OnIK(0) on the behaviours of the Animator's object, then the
// hands to their goals.

#include "platform/app/Engine.h"
#include "platform/scene/Ref.h"

#include <vector>

namespace platform {

class Animator;
class Behaviour;

class AnimationService final : public EngineService {
public:
    explicit AnimationService(Engine& engine);
    ~AnimationService() override;

    void Add(Animator& animator) { animators_.push_back(&animator); }
    void Remove(Animator& animator) { std::erase(animators_, &animator); }
    size_t animatorCount() const { return animators_.size(); }

private:
    void PlayPoses();
    void RunIKPass();

    Engine& engine_;
    std::vector<Animator*> animators_;
    // Copies for the IK pass, whose callbacks may switch Animators and behaviours on and off or destroy them.
    std::vector<Ref<Animator>> passing_;
    std::vector<Ref<Behaviour>> listeners_;
    int posesHook_ = 0;
    int ikHook_ = 0;
};

}  // namespace platform
