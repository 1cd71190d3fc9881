#pragma once
// The stretcher a runner carries, with the handles its two bearers hold, the point its rear bearer walks at,
// and the stack of soldiers riding on its hanging points: the direct children of "Transporter", bottom to
// top, each with a Jiggler that sways it. A soldier is put on at the lowest free point and taken off from the
// top; the runner places and turns the stretcher every frame and tells it when it leaves the ground and
// when it lands.

#include "core/BaseBehaviour.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

#include <memory>
#include <string_view>
#include <vector>

namespace game {

class Jiggler;
class Soldier;

class Stretcher final : public BaseBehaviour {
    PLATFORM_COMPONENT(Stretcher)

public:
    // Every put-on jolts the stack down by this much, settling back over JoltSeconds.
    static constexpr platform::Vector3 JoltPunch{0, -0.2f, 0};
    static constexpr float JoltSeconds = 2;
    static constexpr float TurnSeconds = 2;
    // Each hanging point sways this many times as far as the one below it.
    static constexpr float SwayGrowth = 1.1f;
    // The sway strength the points ease towards: steering on the ground, and in the air.
    static constexpr float SteeringPower = 0.15f;
    static constexpr float AirbornePower = 0.2f;

    platform::Ref<platform::Transform> F_L;  // front-left handle
    platform::Ref<platform::Transform> F_R;
    platform::Ref<platform::Transform> B_L;  // back-left handle
    platform::Ref<platform::Transform> B_R;
    platform::Ref<platform::Transform> Pet_Follow_Pos;  // the rear bearer walks at its x and z
    float speed = 0.5f;                                 // how fast the sway eases to its target, per second
    bool isJumping = false;                             // the runner is in the air

    // Lays the soldier across the lowest free hanging point; a full stack leaves it where it is.
    void PutSoldier(Soldier& soldier);
    // The lowest hanging point with nothing on it, or null when every point is taken.
    platform::Transform* GetEmptyHangdingPoint() const;
    // Takes up to `count` riders off the top, highest first. They stay on their points until the caller
    // moves them, but no longer count as carried.
    std::vector<platform::Ref<platform::GameObject>> GetUpSoldiers(int count);
    // Knocks up to `count` riders off the top and flings them along `direction`; they sink away later.
    void HoldSoldier(int count, const platform::Vector3& direction);
    // Flings every rider along `direction`, top first, to lie where it lands.
    void ThrowAllSoldier(const platform::Vector3& direction);
    bool IsHaveSoldier() const { return !soldierList.empty(); }
    // Takes the rider of the lowest point out of the stack, still on its point; null when there is none.
    platform::GameObject* GetBottomSoldier();
    // Moves riders down onto free points below them, in stack order, so that the stack has no gap.
    void ResetSoldiersHangingPoint();
    // Jolts every hanging point down and lets it settle.
    void PunchPosition();
    // Sets every point's sway amounts for the runner's state and eases its strength; run every frame.
    void Shake();
    // Turns the stretcher at a bend, more slowly than its runner turns.
    void RotationStretcher(const platform::Vector3& fromDirection, const platform::Vector3& toDirection);

    // The runner's sideways steering speed of this frame, which sways the stack.
    void SetLRMoveSpeed(float moveSpeed) { LRMoveSpeed = moveSpeed; }
    // Landing (false) stops the airborne sway of every hanging point at once.
    void SetIsJumping(bool jumping);
    // Turns the model with the runner's steering yaw; the model lies along its own X, hence the -90.
    void SetModelLocalEulerAngles(float rotateY);
    void SetWorldPosition(const platform::Vector3& position);
    // The rigid body on the stretcher's own object, added with the engine's defaults when there is none, so
    // that a stretcher its runner no longer carries falls where it is.
    platform::Rigidbody* AddRigidBody();

    // The hanging points, bottom to top, and the riders in the order they were put on.
    const std::vector<platform::Ref<platform::Transform>>& HangingPoints() const { return soldier_hanging_point; }
    const std::vector<platform::Ref<platform::GameObject>>& Soldiers() const { return soldierList; }

    void VisitFields(platform::FieldVisitor& visitor) override;

protected:
    void OnCreate() override;
    void Start() override;
    void Update() override;
    // Adds the jolt on top of the sway the jigglers set this frame.
    void LateUpdate() override;

private:
    // The carried soldier on point i, or null when the point is free or holds one already taken off.
    platform::GameObject* RiderAt(size_t i) const;
    bool IsCarried(const platform::GameObject* soldier) const;
    void Release(platform::GameObject* soldier);
    void TraceStack(std::string_view op) const;
    void MissingPart(std::string_view name) const;

    platform::Ref<platform::Transform> _Stretcher_model_tf;
    std::vector<platform::Ref<platform::Transform>> soldier_hanging_point;  // bottom to top
    std::vector<platform::Ref<platform::GameObject>> soldierList;           // the riders, bottom to top
    float LRMoveSpeed = 0;
    platform::Ref<platform::Transform> transporter;
    std::vector<platform::Ref<Jiggler>> jigglers_;  // by hanging point; null where the template gave none
    // The punch moves this helper; the points carry its offset on top of their sway, so that a jolt and the
    // sway never fight over the points' positions.
    platform::Ref<platform::Transform> jolt_;
    std::shared_ptr<platform::Tween> joltTween_;  // the jolt running now; not the stretcher's to kill
    platform::Vector3 joltShown_{0, 0, 0};        // the offset added last frame
};

}  // namespace game
