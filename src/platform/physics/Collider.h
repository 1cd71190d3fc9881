#pragma once
// A collider gives its object a shape in the physics world. It is part of the rigid body on its object or
// the nearest one above it (several colliders make one compound body); a collider with no rigid body is
// static, and moving its transform moves it. A trigger collider is passed through and reports who enters
// and leaves it. While the collider is disabled or its object inactive it is not in the world at all.

#include "platform/physics/ColliderShape.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace platform {

class PhysicsWorld;
class Rigidbody;
namespace physics_internal {
struct ColliderRecord;
}

class Collider : public Component {
public:
    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger);
    // Offset of the shape's middle from the object's origin, in the object's own axes.
    const Vector3& center() const { return center_; }
    void SetCenter(const Vector3& center);
    // Surface of the collider: a contact takes the product of both sides' values. A rigid body made of
    // several colliders takes the average of theirs.
    float friction() const { return friction_; }
    void SetFriction(float friction);
    float bounciness() const { return bounciness_; }
    void SetBounciness(float bounciness);

    // The rigid body this collider moves with, or null for a static collider.
    Rigidbody* attachedRigidbody() const;

    // The shape in this collider's object space, scaled by the object's world `scale`.
    virtual ColliderShape Shape(const Vector3& scale) const = 0;

    void VisitFields(FieldVisitor& visitor) override;

protected:
    Collider() = default;

    void OnEnable() override;
    void OnDisable() override;
    // The shape changed: the world rebuilds it before its next use.
    void ShapeChanged();

private:
    friend class PhysicsWorld;

    bool isTrigger_ = false;
    Vector3 center_{0, 0, 0};
    float friction_ = 0.6f;
    float bounciness_ = 0;
    PhysicsWorld* simulation_ = nullptr;  // the world it is in, while it takes part
    physics_internal::ColliderRecord* record_ = nullptr;
    Ref<Rigidbody> attachedRigidbody_;  // kept by the world
};

}  // namespace platform
