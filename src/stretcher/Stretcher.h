#pragma once
// The stretcher a runner carries, with the handles its two bearers hold, the point its rear bearer walks at,
// and the stack of soldiers riding on its hanging points. The runner places and turns it every frame and
// tells it when it leaves the ground and when it lands.

#include "core/BaseBehaviour.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

#include <vector>

namespace game {

class Stretcher final : public BaseBehaviour {
    PLATFORM_COMPONENT(Stretcher)

public:
    platform::Ref<platform::Transform> F_L;  // front-left handle
    platform::Ref<platform::Transform> F_R;
    platform::Ref<platform::Transform> B_L;  // back-left handle
    platform::Ref<platform::Transform> B_R;
    platform::Ref<platform::Transform> Pet_Follow_Pos;  // the rear bearer walks at its x and z
    float speed = 0.5f;                                 // how fast the sway eases to its target, per second
    bool isJumping = false;                             // the runner is in the air

    // The runner's sideways steering speed of this frame, which sways the stack.
    void SetLRMoveSpeed(float moveSpeed) { LRMoveSpeed = moveSpeed; }
    // Landing (false) stops the airborne sway of every hanging point at once.
    void SetIsJumping(bool jumping);
    // Turns the model with the runner's steering yaw; the model lies along its own X, hence the -90.
    void SetModelLocalEulerAngles(float rotateY);
    void SetWorldPosition(const platform::Vector3& position);
    bool IsHaveSoldier() const { return !soldierList.empty(); }
    // The rigid body on the stretcher's own object, added with the engine's defaults when there is none, so
    // that a stretcher its runner no longer carries falls where it is.
    platform::Rigidbody* AddRigidBody();

    void VisitFields(platform::FieldVisitor& visitor) override;

protected:
    void OnCreate() override;
    void Start() override;

private:
    platform::Ref<platform::Transform> _Stretcher_model_tf;
    std::vector<platform::Ref<platform::Transform>> soldier_hanging_point;  // bottom to top
    std::vector<platform::Ref<platform::GameObject>> soldierList;           // the riders, bottom to top
    float LRMoveSpeed = 0;
    platform::Ref<platform::Transform> transporter;
};

}  // namespace game
