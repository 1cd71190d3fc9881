/*
 * Keeps a body's settings and passes its motion calls on to the physics world while the component
 * is enabled. `simulation_` decides the path: set in OnEnable and cleared in OnDisable, it sends
 * calls to the world, and while it is null velocities are kept in the component and forces are
 * dropped. Settings are stored first in either case, and the world is then told to apply them.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Transform.h"

namespace platform {

void Rigidbody::SetMass(float kilograms) {
    mass_ = kilograms;
    SettingsChanged();
}

void Rigidbody::SetDrag(float drag) {
    drag_ = drag;
    SettingsChanged();
}

void Rigidbody::SetAngularDrag(float drag) {
    angularDrag_ = drag;
    SettingsChanged();
}

void Rigidbody::SetUseGravity(bool use) {
    useGravity_ = use;
    SettingsChanged();
}

void Rigidbody::SetIsKinematic(bool kinematic) {
    // An unchanged value returns early, so that the world does not apply the settings again for
    // nothing.
    if (isKinematic_ == kinematic) return;
    isKinematic_ = kinematic;
    SettingsChanged();
}

void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
    constraints_ = constraints;
    SettingsChanged();
}

// Replaces the three rotation locks together and keeps the position locks: 18 (position x,
// rotation x) becomes 114 when frozen and 2 when released, so a single rotation lock set earlier
// is lost too.
void Rigidbody::SetFreezeRotation(bool freeze) {
    int rotation = static_cast<int>(RigidbodyConstraints::FreezeRotation);
    int others = static_cast<int>(constraints_) & ~rotation;
    SetConstraints(static_cast<RigidbodyConstraints>(freeze ? others | rotation : others));
}

void Rigidbody::SetCollisionDetectionMode(CollisionDetectionMode mode) {
    collisionDetectionMode_ = mode;
    SettingsChanged();
}

// The world reads the settings from the component itself, so the setters must store the new value
// before they call this.
void Rigidbody::SettingsChanged() {
    if (simulation_) simulation_->ApplySettings(*this);
}

Vector3 Rigidbody::velocity() const { return simulation_ ? simulation_->Velocity(*this) : velocity_; }

void Rigidbody::SetVelocity(const Vector3& velocity) {
    if (simulation_)
        simulation_->SetVelocity(*this, velocity);
    else
        velocity_ = velocity;
}

Vector3 Rigidbody::angularVelocity() const {
    return simulation_ ? simulation_->AngularVelocity(*this) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vector3& velocity) {
    if (simulation_)
        simulation_->SetAngularVelocity(*this, velocity);
    else
        angularVelocity_ = velocity;
}

// Out of the world there is no step to act in, so the force is lost and not kept for a later
// enable.
void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    if (simulation_) simulation_->AddForce(*this, force, nullptr, mode);
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode) {
    if (simulation_) simulation_->AddForce(*this, force, &position, mode);
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    if (simulation_) simulation_->AddTorque(*this, torque, mode);
}

void Rigidbody::Sleep() {
    if (simulation_) simulation_->SetSleeping(*this, true);
}

void Rigidbody::WakeUp() {
    if (simulation_) simulation_->SetSleeping(*this, false);
}

// A body out of the world counts as asleep.
bool Rigidbody::IsSleeping() const { return !simulation_ || simulation_->IsSleeping(*this); }

Vector3 Rigidbody::worldCenterOfMass() const {
    return simulation_ ? simulation_->WorldCenterOfMass(*this) : transform()->position();
}

Pose Rigidbody::InterpolatedPose() const {
    if (simulation_) return simulation_->InterpolatedPose(*this);
    return {transform()->position(), transform()->rotation()};
}

// Only the settings are visited; velocities and the links to the world are not.
void Rigidbody::VisitFields(FieldVisitor& visitor) {
    Component::VisitFields(visitor);
    visitor.Field("mass", mass_);
    visitor.Field("drag", drag_);
    visitor.Field("angularDrag", angularDrag_);
    visitor.Field("useGravity", useGravity_);
    visitor.Field("isKinematic", isKinematic_);
    visitor.Field("constraints", constraints_);
    visitor.Field("collisionDetectionMode", collisionDetectionMode_);
}

void Rigidbody::OnEnable() {
    // Set before Add, so that calls on this body made while it joins already go to the world.
    simulation_ = &PhysicsWorld::Current();
    simulation_->Add(*this);
}

void Rigidbody::OnDisable() {
    // The local copy keeps the world within reach for Remove once the member is cleared; from then
    // on the getters answer from the component's own fields.
    PhysicsWorld* simulation = simulation_;
    if (!simulation) return;
    // Cleared first: leaving may run callbacks that destroy this component.
    simulation_ = nullptr;
    simulation->Remove(*this);
}

}  // namespace platform

PLATFORM_REGISTER_COMPONENT(platform::Rigidbody)
