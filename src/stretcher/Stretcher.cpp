#include "stretcher/Stretcher.h"

#include "core/TransformExtensions.h"
#include "effects/Jiggler.h"
#include "platform/scene/ComponentRegistry.h"

PLATFORM_REGISTER_COMPONENT(game::Stretcher)

namespace game {

void Stretcher::OnCreate() { _Stretcher_model_tf = TransformExtensions::GetChildByName(transform(), "Stretcher_model"); }

void Stretcher::Start() {
    transporter = TransformExtensions::GetChildByName(transform(), "Transporter");
    if (platform::Transform* holder = transporter.get())
        for (platform::Transform* point : holder->children()) soldier_hanging_point.emplace_back(point);
}

void Stretcher::SetIsJumping(bool jumping) {
    isJumping = jumping;
    if (jumping) return;
    for (const auto& point : soldier_hanging_point)
        if (auto* jiggler = point ? point->gameObject()->GetComponent<Jiggler>() : nullptr) jiggler->power = 0;
}

void Stretcher::SetModelLocalEulerAngles(float rotateY) { _Stretcher_model_tf->SetLocalEulerAngles({0, rotateY - 90, 0}); }

void Stretcher::SetWorldPosition(const platform::Vector3& position) { transform()->SetPosition(position); }

platform::Rigidbody* Stretcher::AddRigidBody() {
    if (auto* body = gameObject()->GetComponent<platform::Rigidbody>()) return body;
    return gameObject()->AddComponent<platform::Rigidbody>();
}

void Stretcher::VisitFields(platform::FieldVisitor& visitor) {
    BaseBehaviour::VisitFields(visitor);
    visitor.Field("F_L", F_L);
    visitor.Field("F_R", F_R);
    visitor.Field("B_L", B_L);
    visitor.Field("B_R", B_R);
    visitor.Field("Pet_Follow_Pos", Pet_Follow_Pos);
    visitor.Field("_Stretcher_model_tf", _Stretcher_model_tf);
    visitor.Field("soldier_hanging_point", soldier_hanging_point);
    visitor.Field("soldierList", soldierList);
    visitor.Field("LRMoveSpeed", LRMoveSpeed);
    visitor.Field("speed", speed);
    visitor.Field("isJumping", isJumping);
    visitor.Field("transporter", transporter);
}

}  // namespace game
