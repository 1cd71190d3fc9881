/*
 * Connects a controller to the bones below one object: parameter values pick a state, a pose
 * player writes its pose, and stored hand goals are applied afterwards. Bones and parameter values
 * are each tied to a controller handle and rebuilt when it changes, so a controller can be swapped
 * while running. The service calls PlayPose before the IK pass, and the hands are solved only on
 * bones that PlayPose has bound.
 */
#include "platform/anim/Animator.h"

#include "platform/anim/AnimationService.h"
#include "platform/anim/BoneMap.h"
#include "platform/anim/TwoBoneIK.h"
#include "platform/app/Engine.h"
#include "platform/app/Log.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/GameObject.h"

#include <algorithm>

namespace platform {

PLATFORM_REGISTER_COMPONENT(Animator)

namespace {

// Rows follow AvatarIKGoal, left then right, the same index that Hand() uses for arms_.
constexpr const char* ArmBones[2][3] = {{"Bip001 L UpperArm", "Bip001 L Forearm", "Bip001 L Hand"},
                                        {"Bip001 R UpperArm", "Bip001 R Forearm", "Bip001 R Hand"}};

// Where a straight arm bends its elbow to: back and down, in the animated object's own frame.
constexpr Vector3 ElbowHint{0, -1, -1};

}  // namespace

void Animator::VisitFields(FieldVisitor& visitor) {
    Behaviour::VisitFields(visitor);
    visitor.Field("controller", controller);
    visitor.Field("applyRootMotion", applyRootMotion);
}

void Animator::OnEnable() {
    service_ = &Engine::Current().service<AnimationService>();
    service_->Add(*this);
}

void Animator::OnDisable() {
    if (service_) service_->Remove(*this);
    service_ = nullptr;
    // Whatever moves the bones while this is off, the next fade starts from there.
    player_.ForgetWrittenPose();
}

// Swapping the controller drops the values set for the old one and starts from the new defaults;
// without a controller the list is empty.
std::vector<int>& Animator::Values() const {
    const AnimatorController* current = controller.get();
    Handle handle = current ? current->handle() : Handle{};
    if (handle != valuesFor_) {
        values_.clear();
        if (current)
            for (const AnimatorController::Parameter& parameter : current->parameters())
                values_.push_back(parameter.defaultValue);
        valuesFor_ = handle;
    }
    return values_;
}

int Animator::ValueIndex(std::string_view name) const {
    // Brings values_ in line with the current controller first, since the callers use the returned
    // index on it directly.
    Values();
    const AnimatorController* current = controller.get();
    int index = current ? current->ParameterIndex(name) : -1;
    if (index < 0 && std::find(warned_.begin(), warned_.end(), name) == warned_.end()) {
        warned_.emplace_back(name);
        Log::Warning("Animator on '" + gameObject()->name() + "' has no parameter '" + std::string(name) +
                     "'; it reads 0");
    }
    return index;
}

int Animator::GetInteger(std::string_view name) const {
    int index = ValueIndex(name);
    return index < 0 ? 0 : values_[static_cast<size_t>(index)];
}

void Animator::SetInteger(std::string_view name, int value) {
    int index = ValueIndex(name);
    if (index >= 0) values_[static_cast<size_t>(index)] = value;
}

void Animator::SetIKPosition(AvatarIKGoal goal, const Vector3& position) { Hand(goal).position = position; }
void Animator::SetIKPositionWeight(AvatarIKGoal goal, float weight) {
    Hand(goal).positionWeight = math::Clamp01(weight);
}
void Animator::SetIKRotation(AvatarIKGoal goal, const Quaternion& rotation) {
    Hand(goal).rotation = rotation;
}
void Animator::SetIKRotationWeight(AvatarIKGoal goal, float weight) {
    Hand(goal).rotationWeight = math::Clamp01(weight);
}

// Looks up bones once per controller, so the warnings about missing ones do not repeat every
// frame. An arm bone that is not found leaves its reference empty.
void Animator::Bind(const AnimatorController& playing) {
    BoneMap bones(*transform());
    for (const std::string& missing : player_.Bind(playing, bones))
        Log::Warning("Animator on '" + gameObject()->name() + "': no bone '" + missing + "' below it");
    for (size_t side = 0; side < arms_.size(); ++side) {
        arms_[side].upper = bones.Find(ArmBones[side][0]);
        arms_[side].middle = bones.Find(ArmBones[side][1]);
        arms_[side].end = bones.Find(ArmBones[side][2]);
    }
    boundTo_ = playing.handle();
}

void Animator::PlayPose(float deltaTime) {
    const AnimatorController* playing = controller.get();
    if (!playing) return;
    if (playing->handle() != boundTo_) Bind(*playing);
    const AnimatorController::State* wanted = playing->StateFor(Values()[playing->stateParameter()]);
    // States are compared by address. With no state for the value, the current one plays on. The
    // second argument is false for the first state, which has no earlier one to fade from.
    if (wanted && wanted != player_.state()) player_.Enter(*wanted, player_.state() != nullptr);
    if (!player_.state()) return;
    Vector3 travel = player_.Play(deltaTime, applyRootMotion);
    if (travel != Vector3(0, 0, 0)) transform()->SetPosition(transform()->position() + travel);
}

bool Animator::WantsIKPass() const {
    const AnimatorController* playing = controller.get();
    // If the controller was swapped after the pose was written, the handles differ and the pass is
    // skipped until PlayPose binds the new one.
    return playing && playing->ikPass() && playing->handle() == boundTo_ && player_.state();
}

void Animator::SolveHands() {
    Vector3 hint = transform()->TransformDirection(ElbowHint);
    for (Arm& arm : arms_) {
        Transform *upper = arm.upper.get(), *middle = arm.middle.get(), *end = arm.end.get();
        // An arm lacking one of its three bones is skipped whole; the other arm is still solved.
        if (!upper || !middle || !end) continue;
        if (arm.positionWeight > 0)
            SolveTwoBoneIK(*upper, *middle, *end, arm.position, arm.positionWeight, hint);
        // Comes after the position, because turning the upper bones carries the hand along. A
        // weight of 0.5 turns it halfway from where it is then to the goal.
        if (arm.rotationWeight > 0)
            end->SetRotation(math::Slerp(end->rotation(), arm.rotation, arm.rotationWeight));
    }
}

}  // namespace platform
