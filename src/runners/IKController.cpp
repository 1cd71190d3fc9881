#include "runners/IKController.h"

#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/GameObject.h"
#include "runners/Carrier.h"

PLATFORM_REGISTER_COMPONENT(game::IKController)

namespace game {

void IKController::Start() { animator = gameObject()->GetComponentInChildren<platform::Animator>(); }

void IKController::OnIK(int /*layerIndex*/) {
    platform::Animator* arms = animator.get();
    if (!arms) return;
    platform::Transform *left = nullptr, *right = nullptr;
    if (P_Type == 0) {
        left = F_L.get();
        right = F_R.get();
    } else if (P_Type == 1) {
        left = B_L.get();
        right = B_R.get();
    }
    // The Animator keeps weights from pass to pass, so hands without a pair to hold are let go here rather
    // than left pulled to the last goals.
    bool holding = left && right;
    float weight = holding && !HandsFreeState(arms->GetInteger(StateParameter)) ? 1.0f : 0.0f;
    using platform::AvatarIKGoal;
    arms->SetIKPositionWeight(AvatarIKGoal::LeftHand, weight);
    arms->SetIKPositionWeight(AvatarIKGoal::RightHand, weight);
    if (!holding) return;
    arms->SetIKPosition(AvatarIKGoal::LeftHand, left->position());
    arms->SetIKPosition(AvatarIKGoal::RightHand, right->position());
}

void IKController::VisitFields(platform::FieldVisitor& visitor) {
    Behaviour::VisitFields(visitor);
    visitor.Field("F_L", F_L);
    visitor.Field("F_R", F_R);
    visitor.Field("B_L", B_L);
    visitor.Field("B_R", B_R);
    visitor.Field("P_Type", P_Type);
}

}  // namespace game
