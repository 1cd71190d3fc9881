#pragma once
// The physics world of one engine: rigid bodies made of the colliders on and below them, static colliders,
// triggers, joints, the layer collision matrix and gravity of the project settings, ray casts, and the
// contact events. It is made on first use (a collider, rigid body or query asks for it), steps at the
// engine's physics stage with the fixed step, and delivers contact events right after each step.
//
// Bodies and colliders join and leave as their components are enabled and disabled; changes are gathered
// and take effect before the next step or query. Static colliders and kinematic bodies follow their
// transforms at each step; dynamic bodies write theirs back after it.

#include "platform/app/Engine.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/Pose.h"
#include "platform/physics/RaycastHit.h"

#include <memory>
#include <optional>
#include <vector>

namespace platform {

class Collider;
class Joint;
class Rigidbody;
enum class ForceMode;

class PhysicsWorld final : public EngineService {
public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;

    // The running engine's physics world, made on first use.
    static PhysicsWorld& Current();

    Vector3 gravity() const;
    void SetGravity(const Vector3& gravity);

    // The nearest collider along the ray within `maxDistance` on the layers of `layerMask`, triggers too.
    std::optional<RaycastHit> Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                                      uint32_t layerMask);
    // Every collider along the ray, once each, nearest first.
    std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                       uint32_t layerMask);

    // How far the frame's time has got from the last physics step towards the next, from 0 to 1.
    float interpolationFactor() const;
    // Where to draw `transform` this frame: its world matrix, carried along by the interpolated pose of the
    // dynamic body it rides on. For anything else, its world matrix.
    Matrix4 InterpolatedLocalToWorld(const Transform& transform) const;

    struct Counts {
        size_t bodies = 0;
        size_t awakeBodies = 0;
        size_t colliders = 0;
        size_t touchingPairs = 0;
    };
    Counts counts() const;

private:
    friend class Collider;
    friend class Joint;
    friend class Rigidbody;
    struct Impl;

    void Add(Collider& collider);
    void Remove(Collider& collider);
    void Rebuild(Collider& collider);
    void Add(Rigidbody& body);
    void Remove(Rigidbody& body);
    void ApplySettings(Rigidbody& body);
    void Add(Joint& joint);
    void Remove(Joint& joint);
    void Rebuild(Joint& joint);

    Vector3 Velocity(const Rigidbody& body) const;
    void SetVelocity(Rigidbody& body, const Vector3& velocity);
    Vector3 AngularVelocity(const Rigidbody& body) const;
    void SetAngularVelocity(Rigidbody& body, const Vector3& velocity);
    void AddForce(Rigidbody& body, const Vector3& force, const Vector3* atPosition, ForceMode mode);
    void AddTorque(Rigidbody& body, const Vector3& torque, ForceMode mode);
    void SetSleeping(Rigidbody& body, bool asleep);
    bool IsSleeping(const Rigidbody& body) const;
    Vector3 WorldCenterOfMass(const Rigidbody& body) const;
    Pose InterpolatedPose(const Rigidbody& body) const;

    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
