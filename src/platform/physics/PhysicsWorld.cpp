/*
 * Joins colliders, rigid bodies and joints to a Bullet simulation, and serves ray casts and motion
 * calls. Adding a component only creates its record and puts it on a dirty list, so a body may
 * have a record before it has a Bullet body. Motion calls therefore ask for the simulated body
 * first, and without one they do nothing or fall back on stored values. Two engine hooks drive the
 * world: one steps it by the fixed time step, the other delivers the contact events.
 */
#include "platform/physics/PhysicsWorld.h"

#include "platform/physics/BulletSimulation.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"

#include <algorithm>

namespace platform {

using namespace physics_internal;

namespace {

// Rays longer than this are cut, which keeps hit distances precise in single precision.
constexpr float LongestRay = 10000;

}  // namespace

void PhysicsWorld::Impl::CastRay(const Vector3& origin, const Vector3& end, LayerRay& results) {
    Flush();
    // The broadphase finds candidates by their bounding boxes, so these must be current before the
    // cast. The flag spares the update when several rays follow each other without a change.
    if (aabbsStale) {
        world.updateAabbs();
        aabbsStale = false;
    }
    world.UpdateLateBoxes(results.layers);
    rays.Cast(broadphase, ToBt(origin), ToBt(end), results);
}

// ---- the service ----

PhysicsWorld::PhysicsWorld(Engine& engine) : impl_(std::make_unique<Impl>(engine)) {
    impl_->hooks.push_back(engine.AddStageHook(FrameStage::PhysicsStep,
                                               [this] { impl_->Step(impl_->engine.time().fixedDeltaTime); }));
    impl_->hooks.push_back(engine.AddStageHook(FrameStage::Contacts, [this] { impl_->contacts.Deliver(); }));
}

PhysicsWorld::~PhysicsWorld() {
    // The hooks capture this world, so they go before anything they use is taken down.
    for (int hook : impl_->hooks) impl_->engine.RemoveStageHook(hook);
    // Components still in the world let go of it first, joints before the bodies they hold.
    while (!impl_->joints.empty()) {
        // With its pointer cleared, the joint's later OnDisable returns early instead of calling a
        // world that is gone.
        impl_->joints.back()->joint->simulation_ = nullptr;
        impl_->DropJoint(*impl_->joints.back());
    }
    while (!impl_->colliders.empty()) {
        ColliderRecord& c = *impl_->colliders.back();
        c.collider->simulation_ = nullptr;
        impl_->DropCollider(c);
    }
    while (!impl_->bodies.empty()) {
        impl_->bodies.back()->rigidbody->simulation_ = nullptr;
        impl_->DropBody(*impl_->bodies.back());
    }
    impl_->LeaveTogether();
}

PhysicsWorld& PhysicsWorld::Current() { return Engine::Current().service<PhysicsWorld>(); }

Vector3 PhysicsWorld::gravity() const { return FromBt(impl_->world.getGravity()); }

void PhysicsWorld::SetGravity(const Vector3& gravity) {
    impl_->world.setGravity(ToBt(gravity));
    // Bullet gives the new gravity to the awake bodies only.
    for (auto& b : impl_->bodies) {
        // Kinematic bodies are not moved by gravity, and a record without a Bullet body has
        // nothing to set.
        if (!b->body || b->kinematic()) continue;
        if (b->rigidbody->useGravity()) b->body->setGravity(ToBt(gravity));
        // Wakes the body, which would otherwise rest on through the change.
        b->body->activate();
    }
}

std::optional<RaycastHit> PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction,
                                                float maxDistance, uint32_t layerMask) {
    // An infinite maxDistance becomes 10000 here, which keeps the end point finite.
    float length = std::min(maxDistance, LongestRay);
    // A direction this short cannot be normalised reliably. Written as a negation, the length test
    // also turns away NaN.
    if (glm::length(direction) < 1e-6f || !(length > 0)) return std::nullopt;
    Vector3 unit = glm::normalize(direction);
    NearestRay ray(layerMask);
    impl_->CastRay(origin, origin + unit * length, ray);
    if (!ray.nearest.collider) return std::nullopt;
    // The fraction is relative to the cut ray: 0.25 of a ray 40 long is a distance of 10.
    float distance = ray.nearest.fraction * length;
    return RaycastHit{ray.nearest.collider->collider, origin + unit * distance, FromBt(ray.nearest.normal),
                      distance};
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction,
                                                 float maxDistance, uint32_t layerMask) {
    std::vector<RaycastHit> hits;
    float length = std::min(maxDistance, LongestRay);
    if (glm::length(direction) < 1e-6f || !(length > 0)) return hits;
    Vector3 unit = glm::normalize(direction);
    EveryRay ray(layerMask);
    impl_->CastRay(origin, origin + unit * length, ray);
    // Bullet reports in no particular order, and a mesh once per triangle crossed: keep each collider's
    // nearest.
    std::stable_sort(ray.hits.begin(), ray.hits.end(),
                     [](const RayHit& a, const RayHit& b) { return a.fraction < b.fraction; });
    // After the sort a collider's first hit is its nearest: A at 0.2, B at 0.3, A at 0.5 yields A
    // at 0.2 and B at 0.3.
    std::vector<const ColliderRecord*> seen;
    for (const RayHit& hit : ray.hits) {
        if (std::find(seen.begin(), seen.end(), hit.collider) != seen.end()) continue;
        seen.push_back(hit.collider);
        float distance = hit.fraction * length;
        hits.push_back({hit.collider->collider, origin + unit * distance, FromBt(hit.normal), distance});
    }
    return hits;
}

float PhysicsWorld::interpolationFactor() const {
    const TimeState& time = impl_->engine.time();
    // Without a positive step there is nothing to divide by; 1 selects the current pose.
    if (time.fixedDeltaTime <= 0) return 1;
    // With a step of 0.02 s, a time 0.005 s past the last step gives 0.25, a quarter of the way
    // from the previous pose to the current one.
    return math::Clamp01(static_cast<float>((time.time - impl_->lastStepTime) / time.fixedDeltaTime));
}

Matrix4 PhysicsWorld::InterpolatedLocalToWorld(const Transform& transform) const {
    const Matrix4& m = transform.localToWorldMatrix();
    Rigidbody* rb = transform.gameObject()->GetComponentInParent<Rigidbody>();
    if (!rb || !rb->record_ || !rb->record_->body || rb->isKinematic()) return m;
    const BodyRecord& b = *rb->record_;
    Pose drawn = Pose::Interpolate(b.previous, b.current, interpolationFactor());
    // Takes the transform into the body's space by its current pose and out again by the drawn
    // one, so children keep their offset. With the body at x = 4, drawn at 3.5, a child at 5 is
    // drawn at 4.5.
    return drawn.matrix() * glm::inverse(b.current.matrix()) * m;
}

PhysicsWorld::Counts PhysicsWorld::counts() const {
    Counts counts;
    counts.bodies = impl_->bodies.size();
    for (const auto& b : impl_->bodies)
        if (b->body && b->body->isActive() && !b->kinematic()) ++counts.awakeBodies;
    counts.colliders = impl_->colliders.size();
    counts.touchingPairs = impl_->contacts.pairCount();
    return counts;
}

// ---- membership, for the components ----

void PhysicsWorld::Add(Collider& collider) {
    auto record = std::make_unique<ColliderRecord>();
    record->collider = &collider;
    record->transform = collider.transform();
    record->owner = collider.gameObject();
    // The position the record is about to take at the end of the list, so it must be read before
    // the push.
    record->index = impl_->colliders.size();
    collider.record_ = record.get();
    record->ownerSlot = record->owner->handle().index;
    Impl::Count(impl_->collidersOn, record->ownerSlot, +1);
    impl_->dirtyColliders.push_back(record.get());
    // Moving the unique_ptr leaves the record at its address, so the pointers just stored in the
    // collider and the dirty list stay valid.
    impl_->colliders.push_back(std::move(record));
}

void PhysicsWorld::Remove(Collider& collider) {
    if (collider.record_) impl_->DropCollider(*collider.record_);
    // Last: the exits told here may destroy the collider.
    impl_->contacts.Forget(collider);
}

void PhysicsWorld::Rebuild(Collider& collider) {
    if (collider.record_) impl_->MarkDirty(*collider.record_);
}

void PhysicsWorld::Add(Rigidbody& body) {
    auto record = std::make_unique<BodyRecord>();
    record->rigidbody = &body;
    record->transform = body.transform();
    record->owner = body.gameObject();
    record->ownerSlot = record->owner->handle().index;
    Impl::Count(impl_->bodiesOn, record->ownerSlot, +1);
    record->index = impl_->bodies.size();
    body.record_ = record.get();
    impl_->dirtyBodies.push_back(record.get());
    impl_->bodies.push_back(std::move(record));
    impl_->writeOrderStale = true;
    // Colliders below that were static, or parts of a body further up, become parts of this one.
    impl_->MarkCollidersBelow(*body.gameObject());
    // Only a joint that waits for a body can be waiting for this one; the connected body by handle, as
    // looking each one up made a level's ragdolls cost the square of their joints.
    for (JointRecord* j : impl_->waitingJoints)
        if (j->joint->connectedBody_.handle() == body.handle() || j->joint->gameObject() == body.gameObject())
            impl_->MarkDirty(*j);
}

void PhysicsWorld::Remove(Rigidbody& body) {
    if (body.record_) impl_->DropBody(*body.record_);
}

void PhysicsWorld::ApplySettings(Rigidbody& body) {
    if (impl_->Simulated(body)) impl_->Apply(*body.record_);
}

void PhysicsWorld::Add(Joint& joint) {
    auto record = std::make_unique<JointRecord>();
    record->joint = &joint;
    record->index = impl_->joints.size();
    joint.record_ = record.get();
    impl_->dirtyJoints.push_back(record.get());
    impl_->joints.push_back(std::move(record));
}

void PhysicsWorld::Remove(Joint& joint) {
    if (joint.record_) impl_->DropJoint(*joint.record_);
}

void PhysicsWorld::Rebuild(Joint& joint) {
    if (joint.record_) impl_->MarkDirty(*joint.record_);
}

// ---- motion, for Rigidbody ----

Vector3 PhysicsWorld::Velocity(const Rigidbody& rb) const {
    btRigidBody* body = impl_->Simulated(rb);
    // Before the Bullet body exists, the component's own stored velocity is the answer.
    return body ? FromBt(body->getLinearVelocity()) : rb.velocity_;
}

void PhysicsWorld::SetVelocity(Rigidbody& rb, const Vector3& velocity) {
    btRigidBody* body = impl_->Simulated(rb);
    if (!body || rb.isKinematic()) return;
    // The factor removes locked axes: (3, 2, 0) with factor (1, 0, 1) becomes (3, 0, 0).
    btVector3 v = ToBt(velocity) * body->getLinearFactor();
    // Compared after the factor is applied, so writing the same velocity again and again does not
    // keep a resting body awake.
    if (v != body->getLinearVelocity()) body->activate();
    body->setLinearVelocity(v);
}

Vector3 PhysicsWorld::AngularVelocity(const Rigidbody& rb) const {
    btRigidBody* body = impl_->Simulated(rb);
    return body ? FromBt(body->getAngularVelocity()) : rb.angularVelocity_;
}

void PhysicsWorld::SetAngularVelocity(Rigidbody& rb, const Vector3& velocity) {
    btRigidBody* body = impl_->Simulated(rb);
    if (!body || rb.isKinematic()) return;
    // As for linear velocity: locked axes drop out first, and only a real change wakes the body.
    btVector3 w = ToBt(velocity) * body->getAngularFactor();
    if (w != body->getAngularVelocity()) body->activate();
    body->setAngularVelocity(w);
}

void PhysicsWorld::AddForce(Rigidbody& rb, const Vector3& force, const Vector3* atPosition, ForceMode mode) {
    btRigidBody* body = impl_->Simulated(rb);
    if (!body || rb.isKinematic()) return;
    // Bullet stores the inverse mass, with 0 for an immovable body; the test avoids dividing by
    // it.
    btScalar mass = body->getInvMass() > 0 ? 1 / body->getInvMass() : 0;
    btVector3 f = ToBt(force);
    // These modes ignore mass, so it is multiplied in for Bullet to divide out: an acceleration of
    // 3 on mass 2 becomes a force of 6.
    if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) f *= mass;
    // The lever arm runs from the centre of mass in world axes. Without a position it is zero, and
    // the force adds no spin.
    btVector3 arm = atPosition ? ToBt(*atPosition) - body->getCenterOfMassPosition() : btVector3(0, 0, 0);
    // A force acts over the coming step, while an impulse changes the velocity at once.
    if (mode == ForceMode::Force || mode == ForceMode::Acceleration)
        body->applyForce(f, arm);
    else
        body->applyImpulse(f, arm);
    // Bullet does not move a sleeping body, so the push would otherwise have no visible effect.
    body->activate();
}

void PhysicsWorld::AddTorque(Rigidbody& rb, const Vector3& torque, ForceMode mode) {
    btRigidBody* body = impl_->Simulated(rb);
    if (!body || rb.isKinematic()) return;
    btVector3 t = ToBt(torque);
    if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) {
        // Angular acceleration or velocity change to torque: through the inertia in world axes.
        const btMatrix3x3& axes = body->getWorldTransform().getBasis();
        btVector3 inertia = body->getLocalInertia();
        // The local inertia is a diagonal in the body's own axes, so the vector is turned into
        // them, scaled per component and turned back. For an unrotated body with inertia (2, 4,
        // 2), an acceleration of (0, 3, 0) needs a torque of (0, 12, 0).
        btVector3 local = (axes.transpose() * t) * inertia;
        t = axes * local;
    }
    if (mode == ForceMode::Force || mode == ForceMode::Acceleration)
        body->applyTorque(t);
    else
        body->applyTorqueImpulse(t);
    body->activate();
}

void PhysicsWorld::SetSleeping(Rigidbody& rb, bool asleep) {
    btRigidBody* body = impl_->Simulated(rb);
    if (!body || rb.isKinematic()) return;
    if (asleep) {
        // Cleared so that the body does not resume its old motion when it wakes.
        body->setLinearVelocity({0, 0, 0});
        body->setAngularVelocity({0, 0, 0});
        body->forceActivationState(ISLAND_SLEEPING);
        // Makes both interpolation ends equal, or the sleeping body would still be drawn sliding
        // between its last two poses.
        rb.record_->previous = rb.record_->current;
    } else {
        body->forceActivationState(ACTIVE_TAG);
        // Also resets Bullet's deactivation timer, so the body does not fall asleep again straight
        // away.
        body->activate(true);
    }
}

bool PhysicsWorld::IsSleeping(const Rigidbody& rb) const {
    btRigidBody* body = impl_->Simulated(rb);
    // A body that is not simulated counts as asleep, a simulated kinematic one as awake.
    return !body || (!rb.isKinematic() && !body->isActive());
}

Vector3 PhysicsWorld::WorldCenterOfMass(const Rigidbody& rb) const {
    btRigidBody* body = impl_->Simulated(rb);
    return body ? FromBt(body->getCenterOfMassPosition()) : rb.transform()->position();
}

Pose PhysicsWorld::InterpolatedPose(const Rigidbody& rb) const {
    const BodyRecord* b = rb.record_;
    // Kinematic and not yet simulated bodies are drawn where their transform is, without
    // interpolation.
    if (!b || !b->body || rb.isKinematic()) return PoseOf(*rb.transform());
    return Pose::Interpolate(b->previous, b->current, interpolationFactor());
}

}  // namespace platform
