#pragma once
// Private to the physics world: what stands behind the service. Bullet's world and the records of the
// components in it; the building of bodies, colliders and joints (BulletBuild.cpp); the step, the poses it
// writes back and the contacts it finds (BulletStep.cpp).

#include "platform/physics/BulletBroadphase.h"
#include "platform/physics/BulletDispatch.h"
#include "platform/physics/BulletIslandWorld.h"
#include "platform/physics/BulletRays.h"
#include "platform/physics/BulletRecords.h"
#include "platform/physics/ContactTracker.h"
#include "platform/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

struct PhysicsWorld::Impl {
    using BodyRecord = physics_internal::BodyRecord;
    using ColliderRecord = physics_internal::ColliderRecord;
    using JointRecord = physics_internal::JointRecord;

    explicit Impl(Engine& e);

    Engine& engine;
    btDefaultCollisionConfiguration configuration;
    physics_internal::Dispatcher dispatcher{&configuration};
    physics_internal::Broadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    physics_internal::LayerFilter filter;
    physics_internal::IslandWorld world{dispatcher, broadphase, solver, configuration};

    std::vector<std::unique_ptr<ColliderRecord>> colliders;
    std::vector<std::unique_ptr<BodyRecord>> bodies;
    std::vector<std::unique_ptr<JointRecord>> joints;
    std::vector<ColliderRecord*> dirtyColliders;
    // How many colliders and bodies in the world each object carries, by its handle's slot (one a
    // destroyed object left may count there a little longer): a body that joins looks at the components
    // of only those objects below it that carry colliders, and a collider looks for its body only on
    // those above it that carry bodies.
    std::vector<uint16_t> collidersOn, bodiesOn;
    std::vector<BodyRecord*> dirtyBodies;
    std::vector<JointRecord*> dirtyJoints;
    // What a flush takes from the dirty lists, the storage kept for the next one: a level's ragdolls
    // flush one after the other.
    std::vector<ColliderRecord*> colliderBatch;
    std::vector<BodyRecord*> bodyBatch;
    std::vector<JointRecord*> jointBatch;
    // Joints that found a body missing when they were last formed.
    std::vector<JointRecord*> waitingJoints;
    std::vector<std::unique_ptr<btCollisionShape>> retiredShapes;
    std::vector<std::unique_ptr<btTriangleMesh>> retiredTriangles;
    // Objects whose components left, still in Bullet's world until they leave it together at the next
    // flush (a level's objects go by the thousand); no longer pointing at a record. The motion states of
    // the bodies among them go with them, and leavingNow lists them for the island world.
    std::vector<std::unique_ptr<btCollisionObject>> leaving;
    std::vector<std::unique_ptr<btMotionState>> retiredMotions;
    std::vector<btCollisionObject*> leavingNow;
    // Colliders with objects of their own: static ones and triggers.
    std::vector<ColliderRecord*> ownObjects;
    // Bodies are ranked for writing their poses back, parents before children, when one joins or leaves.
    bool writeOrderStale = false;
    bool nestedBodies = false;  // a body's object is below another object
    std::vector<BodyRecord*> written;
    std::vector<Pose> partPoses;  // BuildBody's, kept for the next body
    std::vector<const Collider*> inPlay;
    std::array<uint64_t, 4> inPlayFilter{};
    uint64_t steps = 0;
    ContactTracker contacts;
    double lastStepTime = 0;
    bool aabbsStale = false;
    std::vector<int> hooks;
    physics_internal::BroadphaseRays rays;

    int MaskOf(int layer) const { return static_cast<int>(engine.projectSettings().collisionMasks[layer]); }

    // ---- membership and building ----

    void MarkDirty(ColliderRecord& c) {
        if (c.dirty) return;
        c.dirty = true;
        dirtyColliders.push_back(&c);
    }
    void MarkDirty(BodyRecord& b) {
        if (b.shapeDirty) return;
        b.shapeDirty = true;
        dirtyBodies.push_back(&b);
    }
    void MarkDirty(JointRecord& j) {
        if (j.dirty) return;
        j.dirty = true;
        dirtyJoints.push_back(&j);
    }

    static void Count(std::vector<uint16_t>& on, uint32_t slot, int change);
    static bool Carries(const std::vector<uint16_t>& on, const GameObject& object);
    // Marks dirty the colliders in the world on `top` and its active descendants, depth first.
    void MarkCollidersBelow(const GameObject& top);
    // The nearest body on the collider's object or above it that is in the world.
    BodyRecord* OwnerOf(const Collider& c) const;
    // Takes the collider out of wherever it is in the world.
    void Unplace(ColliderRecord& c);
    // Puts the collider where it belongs now: into its body's shape, or in an object of its own.
    void Place(ColliderRecord& c);
    void MakeOwnObject(ColliderRecord& c);
    void WakePartnersOf(btCollisionObject& o);
    // Marks the object to leave Bullet's world at the next flush, waking what it touches then.
    void Leave(std::unique_ptr<btCollisionObject> o);
    // Takes every object marked to leave out of Bullet's world, in one batch.
    void LeaveTogether();
    // Rebuilds the body's shape from its solid colliders and puts it in the world if it is not there.
    void BuildBody(BodyRecord& b);
    // Brings Bullet's body in line with the component's settings.
    void Apply(BodyRecord& b);
    void Teleport(BodyRecord& b, const Pose& object);
    // Moves the body to where its transform is, if that was set since the last step.
    void CatchUp(BodyRecord& b);
    void RemoveJointConstraint(JointRecord& j);
    void SetWaiting(JointRecord& j, bool waiting);
    void FormJoint(JointRecord& j);
    // Carries out the joins, leaves and changes gathered since the last time.
    void Flush();
    // The btRigidBody behind a component, made first if it waits for that; null while it is out of the world.
    // Limp bones ask it of their bodies several times a frame.
    btRigidBody* Simulated(const Rigidbody& rb) {
        // What left has woken what it touched by the time a body is asked about.
        if (!leaving.empty()) LeaveTogether();
        if (rb.record_ && !rb.record_->body) Flush();
        return rb.record_ ? rb.record_->body.get() : nullptr;
    }
    void DropCollider(ColliderRecord& c);
    void DropBody(BodyRecord& b);
    void DropJoint(JointRecord& j);

    // ---- the step ----

    void Step(float seconds);
    // Colliders and bodies destroyed during this frame's fixed steps leave before the next one.
    void SweepRetired();
    // A new layer changes who touches whom.
    void Refilter(btCollisionObject& o, int& cachedLayer, int layer);
    void FollowTransforms();
    void RankWriteOrder();
    // The bodies the step moved write their poses to their transforms.
    void WriteBack();
    void CollectContacts();
    void GatherInPlay();
    // Whether the collider is one GatherInPlay found, asked of every touching pair after each step.
    bool InPlay(const Collider& c) const {
        size_t bit = FilterBit(&c);
        if (!(inPlayFilter[bit / 64] >> (bit % 64) & 1)) return false;
        return std::binary_search(inPlay.begin(), inPlay.end(), &c);
    }
    // One of 256 bits for each collider address; most colliders not in play are told by the bits alone.
    static size_t FilterBit(const Collider* c) {
        return static_cast<size_t>((reinterpret_cast<uintptr_t>(c) * 0x9E3779B97F4A7C15ull) >> 56);
    }
    Vector3 VelocityBeforeStep(const ColliderRecord& c) const;
    void Touch(ColliderRecord& a, ColliderRecord& b, const btPersistentManifold& manifold);

    // ---- queries ----

    // Brings the world up to date and casts the ray from `origin` to `end`.
    void CastRay(const Vector3& origin, const Vector3& end, physics_internal::LayerRay& results);
};

}  // namespace platform
