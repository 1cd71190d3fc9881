#pragma once
// A rigid body: its object and the colliders on and below it (down to the next rigid body) move as one
// under gravity, forces and contacts, and the body writes its pose back to the transform after each physics
// step. A kinematic body is moved by its transform instead (a tween on a kinematic body moves its colliders)
// and pushes dynamic bodies out of its way. Setting a dynamic body's transform teleports it.

#include "platform/physics/Pose.h"
#include "platform/scene/Component.h"

namespace platform {

class PhysicsWorld;
namespace physics_internal {
struct BodyRecord;
}

enum class ForceMode {
    Force,          // newtons, over the next step
    Acceleration,   // metres per second squared, whatever the mass, over the next step
    Impulse,        // newton seconds, at once
    VelocityChange  // metres per second, at once, whatever the mass
};

// Locks of single axes, in world axes. Templates give the sum of the values, e.g. 112 for no rotation.
enum class RigidbodyConstraints : int {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool HasConstraint(RigidbodyConstraints set, RigidbodyConstraints c) {
    return (static_cast<int>(set) & static_cast<int>(c)) == static_cast<int>(c);
}

enum class CollisionDetectionMode {
    Discrete,   // contacts where the body ends each step
    Continuous  // also sweeps the step, so that a small fast body does not pass through thin walls
};

}  // namespace platform

PLATFORM_ENUM_NAMES(platform::CollisionDetectionMode, "Discrete", "Continuous")

namespace platform {

class Rigidbody final : public Component {
    PLATFORM_COMPONENT(Rigidbody)

public:
    Rigidbody() = default;

    float mass() const { return mass_; }
    void SetMass(float kilograms);
    // Linear and angular damping: the velocity decays as dv/dt = -drag * v.
    float drag() const { return drag_; }
    void SetDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool use);
    bool isKinematic() const { return isKinematic_; }
    // A body that becomes dynamic again starts from rest.
    void SetIsKinematic(bool kinematic);
    RigidbodyConstraints constraints() const { return constraints_; }
    void SetConstraints(RigidbodyConstraints constraints);
    bool freezeRotation() const { return HasConstraint(constraints_, RigidbodyConstraints::FreezeRotation); }
    void SetFreezeRotation(bool freeze);
    CollisionDetectionMode collisionDetectionMode() const { return collisionDetectionMode_; }
    void SetCollisionDetectionMode(CollisionDetectionMode mode);

    // Metres per second, and radians per second about each world axis. Setting a new one wakes the body. A
    // kinematic body ignores both setters and reports how fast its transform moves it.
    Vector3 velocity() const;
    void SetVelocity(const Vector3& velocity);
    Vector3 angularVelocity() const;
    void SetAngularVelocity(const Vector3& velocity);

    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    // A force applied at a world point off the centre of mass also turns the body.
    void AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);

    // A sleeping body is not simulated until something touches it, a force or velocity reaches it, or
    // WakeUp is called.
    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    // Where the colliders' mass is centred, in world space.
    Vector3 worldCenterOfMass() const;
    // The pose to draw this frame: between the last two physics steps, as far as the frame's time has got
    // past the last one. Bodies that are not simulated are drawn where their transform is.
    Pose InterpolatedPose() const;

    void VisitFields(FieldVisitor& visitor) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;

    // Tells the world that a setting changed.
    void SettingsChanged();

    float mass_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
    CollisionDetectionMode collisionDetectionMode_ = CollisionDetectionMode::Discrete;

    // The motion while the body is out of the world; the world starts from it and leaves it here.
    Vector3 velocity_{0, 0, 0};
    Vector3 angularVelocity_{0, 0, 0};
    PhysicsWorld* simulation_ = nullptr;
    physics_internal::BodyRecord* record_ = nullptr;
};

}  // namespace platform
