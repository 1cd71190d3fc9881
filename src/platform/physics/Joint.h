#pragma once
// A joint holds the rigid body on its object to `connectedBody` (to the world when there is none) at
// `anchor`, a point in this object's own space. The connected body is held where it was, relative to this
// one, when the joint formed: set up the pose first, then enable the joint. The two bodies do not collide
// with each other unless `enableCollision` is set. Ragdolls are chains of these.

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace platform {

class PhysicsWorld;
class Rigidbody;
namespace physics_internal {
struct JointRecord;
}

class Joint : public Component {
public:
    Rigidbody* connectedBody() const { return connectedBody_.get(); }
    void SetConnectedBody(Rigidbody* body);
    const Vector3& anchor() const { return anchor_; }
    void SetAnchor(const Vector3& anchor);
    // The joint's main axis in this object's own space: the hinge line, or the twist axis of a cone.
    const Vector3& axis() const { return axis_; }
    void SetAxis(const Vector3& axis);
    bool enableCollision() const { return enableCollision_; }
    void SetEnableCollision(bool enable);

    void VisitFields(FieldVisitor& visitor) override;

protected:
    Joint() = default;

    void OnEnable() override;
    void OnDisable() override;
    // A setting changed: the world forms the joint again before the next step.
    void SettingsChanged();

private:
    friend class PhysicsWorld;

    Ref<Rigidbody> connectedBody_;
    Vector3 anchor_{0, 0, 0};
    Vector3 axis_{1, 0, 0};
    bool enableCollision_ = false;
    PhysicsWorld* simulation_ = nullptr;
    physics_internal::JointRecord* record_ = nullptr;
};

// Turns about `axis` only, between `minAngle` and `maxAngle` degrees when `useLimits` is set. The limits of
// this and the next joint are read when the joint forms.
class HingeJoint final : public Joint {
    PLATFORM_COMPONENT(HingeJoint)

public:
    bool useLimits = false;
    float minAngle = -90;
    float maxAngle = 90;

    void VisitFields(FieldVisitor& visitor) override;
};

// A shoulder or a hip: the connected body swings inside a cone around `axis` and twists about it. The cone
// opens `swingSpan1` degrees towards `swingAxis` and `swingSpan2` degrees across both; the twist is at most
// `twistSpan` degrees either way.
class ConeTwistJoint final : public Joint {
    PLATFORM_COMPONENT(ConeTwistJoint)

public:
    Vector3 swingAxis{0, 1, 0};
    float swingSpan1 = 45;
    float swingSpan2 = 45;
    float twistSpan = 20;

    void VisitFields(FieldVisitor& visitor) override;
};

}  // namespace platform
