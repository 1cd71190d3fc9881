/*
 * Holds a joint's settings and enters the joint into the physics world while it is enabled. The
 * setters store their value and then ask the world to form the joint again; the constraint itself
 * is the world's business. The field visitors expose the settings by name, base class fields
 * first.
 */
#include "platform/physics/Joint.h"

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/ComponentRegistry.h"

namespace platform {

void Joint::SetConnectedBody(Rigidbody* body) {
    connectedBody_ = body;
    SettingsChanged();
}

void Joint::SetAnchor(const Vector3& anchor) {
    anchor_ = anchor;
    SettingsChanged();
}

void Joint::SetAxis(const Vector3& axis) {
    axis_ = axis;
    SettingsChanged();
}

void Joint::SetEnableCollision(bool enable) {
    enableCollision_ = enable;
    SettingsChanged();
}

void Joint::VisitFields(FieldVisitor& visitor) {
    Component::VisitFields(visitor);
    visitor.Field("connectedBody", connectedBody_);
    visitor.Field("anchor", anchor_);
    visitor.Field("axis", axis_);
    visitor.Field("enableCollision", enableCollision_);
}

void Joint::OnEnable() {
    simulation_ = &PhysicsWorld::Current();
    simulation_->Add(*this);
}

void Joint::OnDisable() {
    PhysicsWorld* simulation = simulation_;
    if (!simulation) return;
    // Cleared first: leaving may run callbacks that destroy this component.
    simulation_ = nullptr;
    simulation->Remove(*this);
}

void Joint::SettingsChanged() {
    // Without a world the joint is not enabled, and the stored value simply waits.
    if (simulation_) simulation_->Rebuild(*this);
}

// Assigning these public members does not call SettingsChanged, so new limits count from the next
// time the joint forms.
void HingeJoint::VisitFields(FieldVisitor& visitor) {
    Joint::VisitFields(visitor);
    visitor.Field("useLimits", useLimits);
    visitor.Field("minAngle", minAngle);
    visitor.Field("maxAngle", maxAngle);
}

void ConeTwistJoint::VisitFields(FieldVisitor& visitor) {
    Joint::VisitFields(visitor);
    visitor.Field("swingAxis", swingAxis);
    visitor.Field("swingSpan1", swingSpan1);
    visitor.Field("swingSpan2", swingSpan2);
    visitor.Field("twistSpan", twistSpan);
}

}  // namespace platform

PLATFORM_REGISTER_COMPONENT(platform::HingeJoint)
PLATFORM_REGISTER_COMPONENT(platform::ConeTwistJoint)
