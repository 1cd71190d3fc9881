/*
 * Holds the settings colliders share and ties them to the physics world. Enabling remembers the
 * current world and joins it; from then until disabling, a changed setting asks that same world
 * for a rebuild.
 */
#include "platform/physics/Collider.h"

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace platform {

void Collider::SetIsTrigger(bool trigger) {
    // Setting the same value again costs no rebuild, unlike in the other setters.
    if (isTrigger_ == trigger) return;
    isTrigger_ = trigger;
    ShapeChanged();
}

void Collider::SetCenter(const Vector3& center) {
    center_ = center;
    ShapeChanged();
}

void Collider::SetFriction(float friction) {
    friction_ = friction;
    ShapeChanged();
}

void Collider::SetBounciness(float bounciness) {
    bounciness_ = bounciness;
    ShapeChanged();
}

Rigidbody* Collider::attachedRigidbody() const { return attachedRigidbody_.get(); }

void Collider::VisitFields(FieldVisitor& visitor) {
    Component::VisitFields(visitor);
    visitor.Field("isTrigger", isTrigger_);
    visitor.Field("center", center_);
    visitor.Field("friction", friction_);
    visitor.Field("bounciness", bounciness_);
}

void Collider::OnEnable() {
    simulation_ = &PhysicsWorld::Current();
    simulation_->Add(*this);
}

void Collider::OnDisable() {
    PhysicsWorld* simulation = simulation_;
    // A second call finds null here and does nothing, so the collider is removed once per enable.
    if (!simulation) return;
    // Cleared first: leaving may run callbacks that destroy this component.
    simulation_ = nullptr;
    simulation->Remove(*this);
}

void Collider::ShapeChanged() {
    if (simulation_) simulation_->Rebuild(*this);
}

}  // namespace platform
