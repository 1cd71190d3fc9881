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
    float weight = HandsFreeState(arms->GetInteger(StateParameter)) ? 0.0f : 1.0f;
    platform::Transform *left = nullptr, *right = nullptr;
    if (P_Type == 0) {
        left = F_L.get();
        right = F_R.get();
    } else if (P_Type == 1) {
        left = B_L.get();
        right = B_R.get();
    }
    if (!left || !right) return;
    using platform::AvatarIKGoal;
    arms->SetIKPositionWeight(AvatarIKGoal::LeftHand, weight);
    arms->SetIKPositionWeight(AvatarIKGoal::RightHand, weight);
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
