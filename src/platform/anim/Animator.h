#pragma once
// Plays an animation controller on the bones below its object (found by name). Every frame, in the
// animation stage, the value of the controller's state parameter picks the state, a change of state
// cross-fades into the new clip, and the pose is written; with `applyRootMotion` the root bone's horizontal
// travel moves this object instead of the bone. Then, in the IK pass, when the controller asks for one,
// OnIK(0) is called on the behaviours of this object, and each hand with an IK weight above 0 is brought to
// its goal by two-bone IK on "Bip001 L UpperArm", "Bip001 L Forearm", "Bip001 L Hand" (R for the right).
// A disabled Animator writes no bones and calls no OnIK.

#include "platform/anim/AnimatorController.h"
#include "platform/anim/PosePlayer.h"
#include "platform/scene/Behaviour.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class AnimationService;

enum class AvatarIKGoal { LeftHand, RightHand };

class Animator final : public Behaviour {
    PLATFORM_COMPONENT(Animator)

public:
    Ref<AnimatorController> controller;
    bool applyRootMotion = false;

    // The controller's integer parameters by name. A name the controller does not have is warned about once
    // and reads 0; setting it does nothing.
    int GetInteger(std::string_view name) const;
    void SetInteger(std::string_view name, int value);

    // IK goals in world space, and their weights from 0 (the hand where the pose puts it) to 1 (the hand on
    // the goal). They hold until they are changed.
    void SetIKPosition(AvatarIKGoal goal, const Vector3& position);
    void SetIKPositionWeight(AvatarIKGoal goal, float weight);
    void SetIKRotation(AvatarIKGoal goal, const Quaternion& rotation);
    void SetIKRotationWeight(AvatarIKGoal goal, float weight);
    Vector3 GetIKPosition(AvatarIKGoal goal) const { return Hand(goal).position; }
    float GetIKPositionWeight(AvatarIKGoal goal) const { return Hand(goal).positionWeight; }

    void VisitFields(FieldVisitor& visitor) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AnimationService;

    struct Arm {
        Ref<Transform> upper, middle, end;
        Vector3 position{0, 0, 0};
        Quaternion rotation{1, 0, 0, 0};
        float positionWeight = 0;
        float rotationWeight = 0;
    };

    // The animation stage: picks the state and writes the pose.
    void PlayPose(float deltaTime);
    // Whether the IK pass runs for this Animator this frame.
    bool WantsIKPass() const;
    // The IK pass after the OnIK calls: the hands to their goals.
    void SolveHands();

    void Bind(const AnimatorController& playing);
    // The parameter values, made from the controller's defaults when the controller changed.
    std::vector<int>& Values() const;
    // The place of the parameter in the values, or -1 after a warning.
    int ValueIndex(std::string_view name) const;
    Arm& Hand(AvatarIKGoal goal) { return arms_[static_cast<size_t>(goal)]; }
    const Arm& Hand(AvatarIKGoal goal) const { return arms_[static_cast<size_t>(goal)]; }

    AnimationService* service_ = nullptr;
    PosePlayer player_;
    Handle boundTo_;  // the controller whose bones player_ holds
    std::array<Arm, 2> arms_;
    mutable std::vector<int> values_;
    mutable Handle valuesFor_;  // the controller whose parameters values_ holds
    mutable std::vector<std::string> warned_;
};

}  // namespace platform
