#include "platform/physics/PhysicsWorld.h"

#include "platform/app/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ContactTracker.h"
#include "platform/physics/Joint.h"
#include "platform/physics/RayShapes.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace platform {

namespace {

btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
Quaternion FromBt(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }
btTransform ToBt(const Pose& p) { return btTransform(ToBt(p.rotation), ToBt(p.position)); }
Pose FromBt(const btTransform& t) { return {FromBt(t.getOrigin()), FromBt(t.getRotation())}; }

Pose Compose(const Pose& outer, const Pose& inner) {
    return {outer.position + outer.rotation * inner.position,
            glm::normalize(outer.rotation * inner.rotation)};
}
Pose Inverse(const Pose& p) {
    Quaternion inverse = glm::inverse(p.rotation);
    return {inverse * -p.position, inverse};
}
Pose PoseOf(const Transform& t) { return {t.position(), t.rotation()}; }

// World scale read off a matrix: the lengths of its axes.
Vector3 ScaleOf(const Matrix4& m) {
    return {glm::length(Vector3(m[0])), glm::length(Vector3(m[1])), glm::length(Vector3(m[2]))};
}
bool SameScale(const Vector3& a, const Vector3& b) {
    return glm::all(glm::lessThan(glm::abs(a - b), Vector3(1e-5f)));
}
// Whether a transform is still where it was last followed, asked of every body and static collider each
// step: bit for bit, eight bytes at a time. A matrix worked out again from the same values has the same bits.
bool SameMatrix(const Matrix4& a, const Matrix4& b) { return std::memcmp(&a, &b, sizeof(Matrix4)) == 0; }

// Rays longer than this are cut, which keeps hit distances precise in single precision.
constexpr float LongestRay = 10000;
// Below these speeds (m/s, rad/s) for half a second a body falls asleep: a resting box costs as much as a
// moving one until it does.
constexpr btScalar SleepLinearSpeed = 0.4f;
constexpr btScalar SleepAngularSpeed = 0.5f;
constexpr btScalar SleepAfterSeconds = 0.5f;
// Squared speeds (units and radians a second) under which a kinematic body counts as standing still.
constexpr btScalar StillSpeed2 = 1e-8f;
constexpr btScalar DefaultMargin = 0.04f;

// How a simulation object names its owner: a body record, or a collider record with an object of its own.
enum ObjectOwner : int { OwnedByBody = 1, OwnedByCollider = 2 };

int GroupOf(int layer) { return static_cast<int>(1u << layer); }

// Damping as Bullet applies it, (1 - d) per second, for a velocity that decays as dv/dt = -drag * v.
btScalar DampingOf(float drag) { return std::clamp(1.0f - std::exp(-std::max(drag, 0.0f)), 0.0f, 0.999f); }

}  // namespace

namespace physics_internal {

struct BodyRecord;
struct JointRecord;

// One collider in the world: a part of its body's shape, or an object of its own (a static collider, or a
// trigger, which follows its body when it has one).
struct ColliderRecord {
    Collider* collider;
    Transform* transform;  // the collider's, kept at hand for the checks of every step
    GameObject* owner;
    size_t index = 0;            // in Impl::colliders
    size_t ownIndex = 0;         // in Impl::ownObjects, while it has an object of its own
    BodyRecord* body = nullptr;  // the body it moves with, once placed
    bool trigger = false;        // as built
    bool placed = false;         // part of the world as a body's part or an object of its own
    bool dirty = true;           // to be placed again before the next step or query
    std::unique_ptr<btTriangleMesh> triangles;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;  // its own object, when it has one
    Pose offset;                                // the shape's pose in the collider's object frame
    float volume = 0;                           // of the shape, for a body's centre of mass
    Matrix4 synced{0.0f};  // the transform's matrix when it was last followed (own static objects)
    int layer = 0;         // in the filter of its own object
};

struct BodyRecord {
    // What every step looks at, side by side: whether the transform was moved or the layer changed.
    Transform* transform;
    GameObject* owner;
    int layer = 0;
    Matrix4 synced{0.0f};  // the transform's matrix as last followed or written

    Rigidbody* rigidbody;
    size_t index = 0;                     // in Impl::bodies
    std::vector<ColliderRecord*> solids;  // the parts of its shape: child i of the compound, or the one shape
    std::vector<ColliderRecord*> triggers;  // objects of their own that follow it
    std::vector<JointRecord*> joints;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btCollisionShape> empty;  // the shape of a body without solid colliders
    std::unique_ptr<btDefaultMotionState> motion;
    std::unique_ptr<btRigidBody> body;
    Vector3 centerOfMass{0, 0, 0};  // in the object's frame
    Vector3 builtScale{1, 1, 1};
    Pose previous, current;  // of the object, at the last two steps
    Vector3 velocityBeforeStep{0, 0, 0};
    uint64_t velocityStep = 0;  // the step velocityBeforeStep was taken at; asleep at the others, so at rest
    size_t writeRank = 0;       // in the order poses are written back: parents first
    bool shapeDirty = true;
    bool wasKinematic = false;

    bool kinematic() const { return rigidbody->isKinematic(); }
    // The object pose that goes with a simulation transform, and back.
    Pose ObjectPose(const btTransform& t) const { return Compose(FromBt(t), {-centerOfMass, {1, 0, 0, 0}}); }
    btTransform SimulationTransform(const Pose& object) const {
        return ToBt(Compose(object, {centerOfMass, {1, 0, 0, 0}}));
    }
};

struct JointRecord {
    Joint* joint;
    size_t index = 0;  // in Impl::joints
    BodyRecord* a = nullptr;
    BodyRecord* b = nullptr;
    std::unique_ptr<btTypedConstraint> constraint;
    bool dirty = true;
};

}  // namespace physics_internal

using physics_internal::BodyRecord;
using physics_internal::ColliderRecord;
using physics_internal::JointRecord;

namespace {

ColliderRecord* OwnCollider(const btCollisionObject* o) {
    return o->getUserIndex() == OwnedByCollider ? static_cast<ColliderRecord*>(o->getUserPointer()) : nullptr;
}
BodyRecord* OwnBody(const btCollisionObject* o) {
    return o->getUserIndex() == OwnedByBody ? static_cast<BodyRecord*>(o->getUserPointer()) : nullptr;
}
// The body a simulation object moves with, if any.
BodyRecord* MovesWith(const btCollisionObject* o) {
    if (BodyRecord* body = OwnBody(o)) return body;
    ColliderRecord* own = OwnCollider(o);
    return own ? own->body : nullptr;
}

// The collider behind a simulation object; `child` picks a part of a compound body.
ColliderRecord* ColliderAt(const btCollisionObject* o, int child) {
    if (ColliderRecord* own = OwnCollider(o)) return own;
    BodyRecord* body = OwnBody(o);
    if (!body || body->solids.empty()) return nullptr;
    if (!body->compound) return body->solids[0];
    return child >= 0 && child < static_cast<int>(body->solids.size()) ? body->solids[child] : nullptr;
}

// Static colliders; kinematic bodies carry Bullet's static flag too, but they move.
bool StandsStill(const btCollisionObject* o) { return o->isStaticObject() && !o->isKinematicObject(); }

// Pairs that may touch: their layers collide, they do not both stand still, and they are not parts of one
// body.
struct LayerFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
        auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
        if (StandsStill(o0) && StandsStill(o1)) return false;
        BodyRecord* b0 = MovesWith(o0);
        return !b0 || b0 != MovesWith(o1);
    }
};

// Removes the pairs of one proxy that the filter refuses now.
struct RefusedPairs final : btOverlapCallback {
    RefusedPairs(btBroadphaseProxy* p, const btOverlapFilterCallback& f) : proxy(p), filter(f) {}
    bool processOverlap(btBroadphasePair& pair) override {
        if (pair.m_pProxy0 != proxy && pair.m_pProxy1 != proxy) return false;
        return !filter.needBroadphaseCollision(pair.m_pProxy0, pair.m_pProxy1);
    }
    btBroadphaseProxy* proxy;
    const btOverlapFilterCallback& filter;
};

// Wakes the bodies that share a pair with one proxy.
struct WakePartners final : btOverlapCallback {
    explicit WakePartners(btBroadphaseProxy* p) : proxy(p) {}
    bool processOverlap(btBroadphasePair& pair) override {
        btBroadphaseProxy* other = pair.m_pProxy0 == proxy   ? pair.m_pProxy1
                                   : pair.m_pProxy1 == proxy ? pair.m_pProxy0
                                                             : nullptr;
        if (other) static_cast<btCollisionObject*>(other->m_clientObject)->activate();
        return false;
    }
    btBroadphaseProxy* proxy;
};

// Ray results on the layers of a mask, with the collider each one hit. Retired colliders (destroyed this
// frame) are passed through.
struct LayerRay : btCollisionWorld::RayResultCallback {
    explicit LayerRay(uint32_t mask) : layers(mask) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Wants(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    // Whether any collider of the object is on the mask's layers.
    bool Wants(const btCollisionObject* o) const {
        if (ColliderRecord* own = OwnCollider(o)) return Accepts(own);
        if (BodyRecord* body = OwnBody(o))
            return std::any_of(body->solids.begin(), body->solids.end(),
                               [&](ColliderRecord* c) { return Accepts(c); });
        return false;
    }
    bool Accepts(const ColliderRecord* c) const {
        return c && c->collider->IsAlive() && LayerMask::Contains(layers, c->owner->layer());
    }
    // The collider of a result, or null when its layer is not asked for.
    ColliderRecord* Hit(const btCollisionWorld::LocalRayResult& r) const {
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderRecord* c = ColliderAt(r.m_collisionObject, child);
        return Accepts(c) ? c : nullptr;
    }
    static btVector3 WorldNormal(const btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) {
        btVector3 n = normalInWorldSpace
                          ? r.m_hitNormalLocal
                          : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return n.fuzzyZero() ? n : n.normalized();
    }

    uint32_t layers;
};

int Count(size_t n) { return static_cast<int>(n); }

// Bullet's dispatcher, minus the pairs that cannot have changed. A pair of two sleeping or static objects is
// passed over, as Bullet's own test would pass it over a call later. So is a pair whose boxes do not
// overlap and that has no contacts: the broadphase keeps pairs whose boxes it has grown a little, but
// shapes further apart than their boxes show are further apart than contacts reach, and the full test would
// find none. Kinematic pairs always get the full test: the contact manifold it makes wakes what a kinematic
// body comes near.
// On the way it notes the pairs of bodies that join simulation islands and the contact manifolds it worked
// on, which saves the islands more walks over every pair and every manifold.
class Dispatcher final : public btCollisionDispatcher {
public:
    using btCollisionDispatcher::btCollisionDispatcher;

    void dispatchAllCollisionPairs(btOverlappingPairCache* cache, const btDispatcherInfo& info,
                                   btDispatcher*) override {
        btNearCallback nearCallback = getNearCallback();
        btBroadphasePair* pairs = cache->getOverlappingPairArrayPtr();
        joining_.clear();
        worked_.clear();
        // The near callback works on a pair's contacts and never adds or removes pairs.
        for (int i = 0, n = cache->getNumOverlappingPairs(); i < n; ++i) {
            btBroadphasePair& pair = pairs[i];
            const btBroadphaseProxy& p0 = *pair.m_pProxy0;
            const btBroadphaseProxy& p1 = *pair.m_pProxy1;
            auto* a = static_cast<const btCollisionObject*>(p0.m_clientObject);
            auto* b = static_cast<const btCollisionObject*>(p1.m_clientObject);
            if (a->mergesSimulationIslands() && b->mergesSimulationIslands())
                joining_.push_back({a->getWorldArrayIndex(), b->getWorldArrayIndex()});
            if (!a->isActive() && !b->isActive()) continue;
            bool apart = !TestAabbAgainstAabb2(p0.m_aabbMin, p0.m_aabbMax, p1.m_aabbMin, p1.m_aabbMax);
            if (apart && !a->isKinematicObject() && !b->isKinematicObject() && NoContacts(pair)) continue;
            nearCallback(pair, *this, info);
            if (!pair.m_algorithm) continue;
            manifolds_.resizeNoInitialize(0);
            pair.m_algorithm->getAllContactManifolds(manifolds_);
            for (int m = 0; m < manifolds_.size(); ++m) worked_.push_back(manifolds_[m]);
        }
    }

    // The pairs of island-joining bodies that overlapped in the last dispatch, by their places in the world.
    const std::vector<std::pair<int, int>>& joining() const { return joining_; }
    // The contact manifolds of the pairs the last dispatch worked on; those of the other pairs are as they
    // were, between objects at rest or further apart than contacts reach.
    const std::vector<btPersistentManifold*>& worked() const { return worked_; }

private:
    bool NoContacts(btBroadphasePair& pair) {
        if (!pair.m_algorithm) return true;
        manifolds_.resizeNoInitialize(0);
        pair.m_algorithm->getAllContactManifolds(manifolds_);
        for (int i = 0; i < manifolds_.size(); ++i)
            if (manifolds_[i]->getNumContacts() > 0) return false;
        return true;
    }

    btManifoldArray manifolds_;
    std::vector<std::pair<int, int>> joining_;
    std::vector<btPersistentManifold*> worked_;
};

// Sets of simulation objects, by their place in the world's object array, joined one pair at a time. Only
// the places joined since the last Clear are looked at, so that clearing costs nothing however many objects
// the world holds; a place never joined is a set of its own.
class ObjectSets {
public:
    void Clear(int places) {
        if (Count(joinedIn_.size()) < places) {
            parent_.resize(places);
            island_.resize(places);
            joinedIn_.resize(places, 0);
            islandIn_.resize(places, 0);
        }
        if (++round_ == 0) {
            std::fill(joinedIn_.begin(), joinedIn_.end(), 0);
            std::fill(islandIn_.begin(), islandIn_.end(), 0);
            round_ = 1;
        }
        joined_.clear();
    }
    void Join(int a, int b) {
        a = Find(Take(a));
        b = Find(Take(b));
        if (a != b) parent_[std::max(a, b)] = std::min(a, b);
    }
    // The place that stands for the set of `place`.
    int Find(int place) {
        if (!Joined(place)) return place;
        while (parent_[place] != place) place = parent_[place] = parent_[parent_[place]];
        return place;
    }
    bool Joined(int place) const { return joinedIn_[place] == round_; }
    // Every place joined to another, in the order they were first joined.
    const std::vector<int>& joined() const { return joined_; }

    // The island a set was given, by the place that stands for it; -1 for none.
    int IslandOf(int root) const { return islandIn_[root] == round_ ? island_[root] : -1; }
    void SetIsland(int root, int island) {
        island_[root] = island;
        islandIn_[root] = round_;
    }

private:
    int Take(int place) {
        if (!Joined(place)) {
            joinedIn_[place] = round_;
            parent_[place] = place;
            joined_.push_back(place);
        }
        return place;
    }

    std::vector<int> parent_, island_;
    std::vector<uint32_t> joinedIn_, islandIn_;  // the round a place's entry was written in
    std::vector<int> joined_;
    uint32_t round_ = 0;
};

// One simulation island: bodies that touch, are jointed or are about to collide, through each other; the
// contacts and joints between them are solved together. Contacts with what does not move (the ground, a
// kinematic body) are solved after those between moving bodies: the solver meets best what it solves last,
// so a pile is held up rather than pressed into the ground.
struct Island {
    std::vector<btCollisionObject*> bodies;
    std::vector<btPersistentManifold*> manifolds;
    std::vector<btPersistentManifold*> supports;
    std::vector<btTypedConstraint*> constraints;
};

// Bullet's world, doing in each step only the work that concerns what can move: the awake bodies and the
// islands they belong to, kinematic bodies, and the triggers that ride on bodies. Bullet itself walks
// every body several times a step, and sorts all of them into islands, asleep or not; here a sleeping body
// costs nothing until something wakes it. What happens to a body is what Bullet does to it: the same
// damping, prediction, islands, sleeping and waking rules, solver and integration. Only the order in which
// an island's contacts reach the solver is this world's own (see Island).
class DynamicsWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::addRigidBody;
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    // One step of `seconds`. `beforeStep` sees each awake body first, as it is before the step.
    template <class F>
    void Step(btScalar seconds, F&& beforeStep) {
        TakeStock();
        for (btRigidBody* body : awake_) beforeStep(*body);
        stepSimulation(seconds, 0, seconds);
    }
    // The dynamic bodies the last step could move: the awake ones and those in islands with them.
    const std::vector<btRigidBody*>& simulated() const { return simulated_; }
    // The contact manifolds of the last step with a side awake; the others are as they were.
    const std::vector<btPersistentManifold*>& awakeManifolds() const { return awakeManifolds_; }
    // Kinematic bodies, as of the last step, and the objects that ride on bodies: both always awake.
    const std::vector<btRigidBody*>& kinematic() const { return kinematic_; }
    const std::vector<btCollisionObject*>& followers() const { return followers_; }

    void addRigidBody(btRigidBody* body, int group, int mask) override {
        body->setUserIndex2(Count(bodies_.size()));
        bodies_.push_back(body);
        btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
    }
    void removeRigidBody(btRigidBody* body) override {
        int at = body->getUserIndex2();
        bodies_[at] = bodies_.back();
        bodies_[at]->setUserIndex2(at);
        bodies_.pop_back();
        for (std::vector<btRigidBody*>* list : {&awake_, &swept_, &kinematic_, &simulated_})
            std::erase(*list, body);
        btDiscreteDynamicsWorld::removeRigidBody(body);
    }
    void addCollisionObject(btCollisionObject* o, int group, int mask) override {
        btDiscreteDynamicsWorld::addCollisionObject(o, group, mask);
        if (!btRigidBody::upcast(o) && o->isKinematicObject()) followers_.push_back(o);
    }
    void removeCollisionObject(btCollisionObject* o) override {
        if (!btRigidBody::upcast(o)) std::erase(followers_, o);
        btDiscreteDynamicsWorld::removeCollisionObject(o);
    }

    // The boxes of what moved in the step, or moves at the start of the next.
    void updateAabbs() override {
        for (btRigidBody* body : simulated_)
            if (body->isActive()) updateSingleAabb(body);
        for (btRigidBody* body : kinematic_)
            if (body->isActive()) updateSingleAabb(body);
        for (btCollisionObject* o : followers_)
            if (o->isActive()) updateSingleAabb(o);
    }
    void applyGravity() override {
        for (btRigidBody* body : awake_)
            if (body->isActive()) body->applyGravity();
    }
    // Forces reach sleeping bodies only through the calls that wake them.
    void clearForces() override {
        for (btRigidBody* body : simulated_) body->clearForces();
    }
    // Nothing reads a dynamic body's motion state: poses are written back from the bodies themselves, and a
    // body handed over to its transform is given its motion state then.
    void synchronizeMotionStates() override {}
    void solveConstraints(btContactSolverInfo& info) override {
        GatherIslands();
        SettleIslands();
        SortContacts();
        SortJoints();
        simulated_.clear();
        for (size_t i = 0; i < islandCount_; ++i)
            for (btCollisionObject* o : islands_[i].bodies)
                if (btRigidBody* body = btRigidBody::upcast(o)) simulated_.push_back(body);
        m_constraintSolver->prepareSolve(getNumCollisionObjects(), getDispatcher()->getNumManifolds());
        SolveIslands(info);
        m_constraintSolver->allSolved(info, m_debugDrawer);
    }

protected:
    void saveKinematicState(btScalar seconds) override {
        for (btRigidBody* body : kinematic_)
            if (body->getActivationState() != ISLAND_SLEEPING) body->saveKinematicState(seconds);
    }
    void predictUnconstraintMotion(btScalar seconds) override {
        for (btRigidBody* body : awake_) {
            if (!body->isActive()) continue;
            body->applyDamping(seconds);
            body->predictIntegratedTransform(seconds, body->getInterpolationWorldTransform());
        }
    }
    // Only bodies swept for continuous collision detection can make swept contacts.
    void createPredictiveContacts(btScalar seconds) override {
        releasePredictiveContacts();
        if (!swept_.empty()) createPredictiveContactsInternal(swept_.data(), Count(swept_.size()), seconds);
    }
    // Bodies whose broadphase boxes overlap, that are jointed, or that a swept body is about to hit, are in
    // one island.
    void calculateSimulationIslands() override {
        sets_.Clear(getNumCollisionObjects());
        for (auto [a, b] : static_cast<const Dispatcher*>(getDispatcher())->joining()) sets_.Join(a, b);
        for (int i = 0; i < m_predictiveManifolds.size(); ++i)
            JoinMoving(*m_predictiveManifolds[i]->getBody0(), *m_predictiveManifolds[i]->getBody1());
        for (int i = 0; i < m_constraints.size(); ++i)
            if (m_constraints[i]->isEnabled())
                JoinMoving(m_constraints[i]->getRigidBodyA(), m_constraints[i]->getRigidBodyB());
    }
    void integrateTransforms(btScalar seconds) override {
        if (!simulated_.empty())
            integrateTransformsInternal(simulated_.data(), Count(simulated_.size()), seconds);
    }
    void updateActivationState(btScalar seconds) override {
        for (btRigidBody* body : simulated_) {
            body->updateDeactivation(seconds);
            if (!body->wantsSleeping()) {
                if (body->getActivationState() != DISABLE_DEACTIVATION) body->setActivationState(ACTIVE_TAG);
                continue;
            }
            if (body->getActivationState() == ACTIVE_TAG) body->setActivationState(WANTS_DEACTIVATION);
            if (body->getActivationState() == ISLAND_SLEEPING) {
                body->setAngularVelocity({0, 0, 0});
                body->setLinearVelocity({0, 0, 0});
            }
        }
    }

private:
    // The rigid bodies in the world, dynamic and kinematic; each keeps its place here in its user index 2.
    std::vector<btRigidBody*> bodies_;
    std::vector<btRigidBody*> awake_, swept_, kinematic_, simulated_;
    // Objects of colliders that ride on bodies: moved with them, never asleep.
    std::vector<btCollisionObject*> followers_;
    ObjectSets sets_;
    std::vector<btPersistentManifold*> candidates_, awakeManifolds_;
    bool wokeSleeping_ = false;    // the islands woke a body that slept at the start of the step
    std::vector<Island> islands_;  // the first islandCount_ are this step's
    size_t islandCount_ = 0;
    Island batch_;

    void TakeStock() {
        awakeManifolds_.clear();
        awake_.clear();
        kinematic_.clear();
        for (btRigidBody* body : bodies_) {
            if (body->isKinematicObject())
                kinematic_.push_back(body);
            else if (!body->isStaticObject() && body->getActivationState() != ISLAND_SLEEPING)
                awake_.push_back(body);
        }
        swept_.clear();
        for (btRigidBody* body : awake_)
            if (body->getCcdSquareMotionThreshold() > 0) swept_.push_back(body);
        simulated_ = awake_;
    }

    void JoinMoving(const btCollisionObject& a, const btCollisionObject& b) {
        if (a.isStaticOrKinematicObject() || b.isStaticOrKinematicObject()) return;
        if (a.getWorldArrayIndex() < 0 || b.getWorldArrayIndex() < 0) return;
        sets_.Join(a.getWorldArrayIndex(), b.getWorldArrayIndex());
    }

    int NewIsland(int root) {
        if (islandCount_ == islands_.size()) islands_.emplace_back();
        Island& island = islands_[islandCount_];
        island.bodies.clear();
        island.manifolds.clear();
        island.supports.clear();
        island.constraints.clear();
        sets_.SetIsland(root, Count(islandCount_));
        return Count(islandCount_++);
    }

    // The island of every awake body, each with all its bodies, asleep or not.
    void GatherIslands() {
        islandCount_ = 0;
        for (btRigidBody* body : awake_) {
            int root = sets_.Find(body->getWorldArrayIndex());
            if (sets_.IslandOf(root) >= 0) continue;
            int island = NewIsland(root);
            if (!sets_.Joined(root)) islands_[island].bodies.push_back(body);
        }
        for (int place : sets_.joined())
            if (int island = sets_.IslandOf(sets_.Find(place)); island >= 0)
                islands_[island].bodies.push_back(m_collisionObjects[place]);
    }

    // The island of a moving object, gathered now if it is not yet.
    int IslandWith(const btCollisionObject& o) {
        int root = sets_.Find(o.getWorldArrayIndex());
        if (int island = sets_.IslandOf(root); island >= 0) return island;
        int island = NewIsland(root);
        if (!sets_.Joined(root)) {
            islands_[island].bodies.push_back(m_collisionObjects[root]);
            return island;
        }
        for (int place : sets_.joined())
            if (sets_.Find(place) == root) islands_[island].bodies.push_back(m_collisionObjects[place]);
        return island;
    }

    // An island falls asleep when every body in it is ready to; otherwise it is awake as a whole.
    void SettleIslands() {
        wokeSleeping_ = false;
        for (size_t i = 0; i < islandCount_; ++i) {
            std::vector<btCollisionObject*>& bodies = islands_[i].bodies;
            bool ready = std::none_of(bodies.begin(), bodies.end(), [](const btCollisionObject* o) {
                int state = o->getActivationState();
                return state == ACTIVE_TAG || state == DISABLE_DEACTIVATION;
            });
            for (btCollisionObject* o : bodies) {
                if (ready) {
                    o->setActivationState(ISLAND_SLEEPING);
                } else if (o->getActivationState() == ISLAND_SLEEPING) {
                    o->setActivationState(WANTS_DEACTIVATION);
                    o->setDeactivationTime(0);
                    wokeSleeping_ = true;
                }
            }
        }
    }

    static bool Asleep(const btCollisionObject& o) { return o.getActivationState() == ISLAND_SLEEPING; }
    static bool Asleep(const btPersistentManifold& m) {
        return Asleep(*m.getBody0()) && Asleep(*m.getBody1());
    }

    // Kinematic objects join no island, but wake what they push; true when that woke a sleeping object. A
    // kinematic body that stands still this step pushes nothing: what lies on it or against it sleeps on.
    static bool WakeByKinematic(const btCollisionObject& pusher, const btCollisionObject& pushed) {
        if (!pusher.isKinematicObject() || Asleep(pusher) || !pusher.hasContactResponse()) return false;
        if (const btRigidBody* body = btRigidBody::upcast(&pusher);
            body && body->getLinearVelocity().length2() < StillSpeed2 && body->getAngularVelocity().length2() < StillSpeed2)
            return false;
        bool woke = Asleep(pushed);
        pushed.activate();
        return woke;
    }

    // The manifolds that can have a side awake: those the dispatcher worked on and the swept ones, or, once a
    // sleeping body was woken, whose manifolds the dispatcher passed over, all of them.
    void GatherManifolds(bool all) {
        candidates_.clear();
        btDispatcher* dispatcher = getDispatcher();
        if (all) {
            for (int i = 0, n = dispatcher->getNumManifolds(); i < n; ++i)
                candidates_.push_back(dispatcher->getManifoldByIndexInternal(i));
            return;
        }
        const auto& worked = static_cast<const Dispatcher*>(dispatcher)->worked();
        candidates_.assign(worked.begin(), worked.end());
        for (int i = 0; i < m_predictiveManifolds.size(); ++i)
            candidates_.push_back(m_predictiveManifolds[i]);
    }

    // Each contact manifold with a side awake goes to the island of its moving side.
    void SortContacts() {
        bool all = wokeSleeping_;
        GatherManifolds(all);
        bool woke = false;
        for (const btPersistentManifold* m : candidates_) {
            if (Asleep(*m)) continue;
            woke |= WakeByKinematic(*m->getBody0(), *m->getBody1());
            woke |= WakeByKinematic(*m->getBody1(), *m->getBody0());
        }
        if (woke && !all) GatherManifolds(true);
        awakeManifolds_.clear();
        btDispatcher* dispatcher = getDispatcher();
        for (btPersistentManifold* manifold : candidates_) {
            if (Asleep(*manifold)) continue;
            awakeManifolds_.push_back(manifold);
            const btCollisionObject* a = manifold->getBody0();
            const btCollisionObject* b = manifold->getBody1();
            // A manifold without points gives the solver nothing to do.
            if (manifold->getNumContacts() == 0 || !dispatcher->needsResponse(a, b)) continue;
            bool support = a->isStaticOrKinematicObject() || b->isStaticOrKinematicObject();
            int index = IslandWith(a->isStaticOrKinematicObject() ? *b : *a);
            (support ? islands_[index].supports : islands_[index].manifolds).push_back(manifold);
        }
    }

    // Each joint goes to the island of its first moving body.
    void SortJoints() {
        for (int i = 0; i < m_constraints.size(); ++i) {
            btTypedConstraint* joint = m_constraints[i];
            const btRigidBody& a = joint->getRigidBodyA();
            const btRigidBody& b = joint->getRigidBodyB();
            const btRigidBody* owner = !a.isStaticOrKinematicObject()   ? &a
                                       : !b.isStaticOrKinematicObject() ? &b
                                                                        : nullptr;
            if (!owner || owner->getWorldArrayIndex() < 0) continue;
            if (int island = sets_.IslandOf(sets_.Find(owner->getWorldArrayIndex())); island >= 0)
                islands_[island].constraints.push_back(joint);
        }
    }

    // Islands with an active body go to the solver, small ones several at a time.
    void SolveIslands(const btContactSolverInfo& info) {
        for (size_t i = 0; i < islandCount_; ++i) {
            const Island& island = islands_[i];
            if (std::none_of(island.bodies.begin(), island.bodies.end(),
                             [](const btCollisionObject* o) { return o->isActive(); }))
                continue;
            batch_.bodies.insert(batch_.bodies.end(), island.bodies.begin(), island.bodies.end());
            batch_.manifolds.insert(batch_.manifolds.end(), island.manifolds.begin(), island.manifolds.end());
            batch_.manifolds.insert(batch_.manifolds.end(), island.supports.begin(), island.supports.end());
            batch_.constraints.insert(batch_.constraints.end(), island.constraints.begin(),
                                      island.constraints.end());
            if (info.m_minimumSolverBatchSize <= 1 ||
                Count(batch_.constraints.size() + batch_.manifolds.size()) > info.m_minimumSolverBatchSize)
                SolveBatch(info);
        }
        if (!batch_.bodies.empty()) SolveBatch(info);
    }

    void SolveBatch(const btContactSolverInfo& info) {
        std::vector<btPersistentManifold*>& contacts = batch_.manifolds;
        std::vector<btTypedConstraint*>& joints = batch_.constraints;
        m_constraintSolver->solveGroup(batch_.bodies.data(), Count(batch_.bodies.size()),
                                       contacts.empty() ? nullptr : contacts.data(), Count(contacts.size()),
                                       joints.empty() ? nullptr : joints.data(), Count(joints.size()), info,
                                       m_debugDrawer, getDispatcher());
        batch_.bodies.clear();
        batch_.manifolds.clear();
        batch_.constraints.clear();
    }
};

struct RayHit {
    ColliderRecord* collider;
    btScalar fraction;
    btVector3 normal;
};

struct NearestRay final : LayerRay {
    using LayerRay::LayerRay;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        ColliderRecord* c = Hit(r);
        if (!c) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        nearest = {c, r.m_hitFraction, WorldNormal(r, normalInWorldSpace)};
        return r.m_hitFraction;
    }
    RayHit nearest{};
};

struct EveryRay final : LayerRay {
    using LayerRay::LayerRay;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        if (ColliderRecord* c = Hit(r))
            hits.push_back({c, r.m_hitFraction, WorldNormal(r, normalInWorldSpace)});
        return m_closestHitFraction;
    }
    std::vector<RayHit> hits;
};

// One ray through the world: tests each collider the broadphase finds along it that the results want.
// Boxes, spheres and capsules are worked out here at once; everything else (compound bodies, meshes) goes
// to Bullet's own test.
struct RayWalk {
    RayWalk(const btVector3& f, const btVector3& t, LayerRay& r)
        : from(f), to(t), direction((t - f).normalized()), reach((t - f).length()), results(r) {
        for (int i = 0; i < 3; ++i) {
            btScalar span = t[i] - f[i];
            across[i] = btFabs(span) < SIMD_EPSILON;
            inverseSpan[i] = across[i] ? 0 : 1 / span;
        }
    }

    void Test(const btBroadphaseProxy* proxy) {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!results.Wants(o)) return;
        const btCollisionShape* shape = o->getCollisionShape();
        const btTransform& pose = o->getWorldTransform();
        Vector3 origin = FromBt(pose.invXform(from));
        Vector3 localDirection = FromBt(pose.getBasis().transpose() * direction);
        std::optional<RayEntry> entry;
        switch (shape->getShapeType()) {
        case BOX_SHAPE_PROXYTYPE:
            entry = RayEntersBox(origin, localDirection,
                                 FromBt(static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin()),
                                 reach);
            break;
        case SPHERE_SHAPE_PROXYTYPE:
            entry = RayEntersSphere(origin, localDirection,
                                    static_cast<const btSphereShape*>(shape)->getRadius(), reach);
            break;
        case CAPSULE_SHAPE_PROXYTYPE: {
            auto* capsule = static_cast<const btCapsuleShape*>(shape);
            entry = RayEntersCapsule(origin, localDirection, capsule->getRadius(), capsule->getHalfHeight(),
                                     capsule->getUpAxis(), reach);
            break;
        }
        default:
            btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                            btTransform(btQuaternion::getIdentity(), to), o, shape, pose,
                                            results);
            return;
        }
        if (!entry) return;
        btScalar fraction = entry->distance / reach;
        if (fraction >= results.m_closestHitFraction) return;
        btCollisionWorld::LocalRayResult hit(o, nullptr, pose.getBasis() * ToBt(entry->normal), fraction);
        results.addSingleResult(hit, true);
    }

    btVector3 from, to, direction;
    btScalar reach;
    LayerRay& results;
    // Per axis, 1 / (to - from), for the boxes of the broadphase; `across` marks the axes the ray runs
    // across, with no length along them.
    btVector3 inverseSpan;
    bool across[3];
};

std::unique_ptr<btCollisionShape> BuildShape(const ColliderShape& wanted,
                                             std::unique_ptr<btTriangleMesh>& triangles) {
    switch (wanted.kind) {
    case ColliderShape::Kind::Box: {
        auto box = std::make_unique<btBoxShape>(ToBt(wanted.halfExtents));
        // The margin lies inside the box; small boxes need a smaller one.
        float smallest = std::min({wanted.halfExtents.x, wanted.halfExtents.y, wanted.halfExtents.z});
        box->setMargin(std::min(DefaultMargin, std::max(smallest * 0.2f, 0.0001f)));
        return box;
    }
    case ColliderShape::Kind::Sphere:
        return std::make_unique<btSphereShape>(std::max(wanted.radius, 0.0001f));
    case ColliderShape::Kind::Capsule: {
        btScalar radius = std::max(wanted.radius, 0.0001f);
        btScalar straight = std::max(wanted.height - 2 * wanted.radius, 0.0f);
        if (wanted.axis == 0) return std::make_unique<btCapsuleShapeX>(radius, straight);
        if (wanted.axis == 2) return std::make_unique<btCapsuleShapeZ>(radius, straight);
        return std::make_unique<btCapsuleShape>(radius, straight);
    }
    case ColliderShape::Kind::Mesh: {
        if (wanted.triangles.empty()) return nullptr;
        triangles = std::make_unique<btTriangleMesh>();
        for (size_t i = 0; i + 2 < wanted.triangles.size(); i += 3)
            triangles->addTriangle(ToBt(wanted.triangles[i]), ToBt(wanted.triangles[i + 1]),
                                   ToBt(wanted.triangles[i + 2]));
        return std::make_unique<btBvhTriangleMeshShape>(triangles.get(), true);
    }
    }
    return nullptr;
}

}  // namespace

struct PhysicsWorld::Impl {
    explicit Impl(Engine& e) : engine(e) {
        dispatcher = std::make_unique<Dispatcher>(&configuration);
        world = std::make_unique<DynamicsWorld>(dispatcher.get(), &broadphase, &solver, &configuration);
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
        world->setForceUpdateAllAabbs(false);
        world->setGravity(ToBt(e.projectSettings().gravity));
        // Bullet keeps the time to fall asleep in a global; there is one physics world at a time.
        gDeactivationTime = SleepAfterSeconds;
    }

    Engine& engine;
    btDefaultCollisionConfiguration configuration;
    std::unique_ptr<Dispatcher> dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    LayerFilter filter;
    std::unique_ptr<DynamicsWorld> world;

    std::vector<std::unique_ptr<ColliderRecord>> colliders;
    std::vector<std::unique_ptr<BodyRecord>> bodies;
    std::vector<std::unique_ptr<JointRecord>> joints;
    std::vector<ColliderRecord*> dirtyColliders;
    std::vector<BodyRecord*> dirtyBodies;
    std::vector<JointRecord*> dirtyJoints;
    std::vector<std::unique_ptr<btCollisionShape>> retiredShapes;
    std::vector<std::unique_ptr<btTriangleMesh>> retiredTriangles;
    // Colliders with objects of their own: static ones and triggers.
    std::vector<ColliderRecord*> ownObjects;
    // Bodies are ranked for writing their poses back, parents before children, when one joins or leaves.
    bool writeOrderStale = false;
    bool nestedBodies = false;  // a body's object is below another object
    std::vector<BodyRecord*> written;
    std::vector<const Collider*> inPlay;
    std::array<uint64_t, 4> inPlayFilter{};
    uint64_t steps = 0;
    ContactTracker contacts;
    double lastStepTime = 0;
    bool aabbsStale = false;
    std::vector<int> hooks;
    std::vector<std::pair<const btDbvtNode*, btScalar>> rayStack;

    int MaskOf(int layer) const { return static_cast<int>(engine.projectSettings().collisionMasks[layer]); }

    // ---- membership ----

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

    template <class Record> static void EraseAt(std::vector<std::unique_ptr<Record>>& list, size_t index) {
        std::swap(list[index], list.back());
        list[index]->index = index;
        list.pop_back();
    }

    // The nearest body on the collider's object or above it that is in the world.
    static BodyRecord* OwnerOf(const Collider& c) {
        for (Transform* t = c.transform(); t; t = t->parent())
            for (Rigidbody* rb : t->gameObject()->GetComponents<Rigidbody>())
                if (rb->record_) return rb->record_;
        return nullptr;
    }

    // Takes the collider out of wherever it is in the world.
    void Unplace(ColliderRecord& c) {
        if (!c.placed) return;
        c.placed = false;
        if (c.object) {
            WakePartnersOf(*c.object);
            world->removeCollisionObject(c.object.get());
            c.object.reset();
            ownObjects[c.ownIndex] = ownObjects.back();
            ownObjects[c.ownIndex]->ownIndex = c.ownIndex;
            ownObjects.pop_back();
        }
        if (BodyRecord* body = c.body) {
            std::erase(body->solids, &c);
            std::erase(body->triggers, &c);
            MarkDirty(*body);
        }
        c.body = nullptr;
        c.collider->attachedRigidbody_ = nullptr;
        // A body may still point at the shape until it is rebuilt at the end of the next flush.
        retiredShapes.push_back(std::move(c.shape));
        retiredTriangles.push_back(std::move(c.triangles));
    }

    // Puts the collider where it belongs now: into its body's shape, or in an object of its own.
    void Place(ColliderRecord& c) {
        Unplace(c);
        Collider& collider = *c.collider;
        BodyRecord* body = OwnerOf(collider);
        c.trigger = collider.isTrigger();
        Vector3 scale = ScaleOf(c.transform->localToWorldMatrix());
        ColliderShape wanted = collider.Shape(scale);
        if (wanted.kind == ColliderShape::Kind::Mesh && body && !c.trigger) {
            Log::Warning("the MeshCollider on '" + collider.name() +
                         "' is left out: a triangle mesh cannot move with a rigid body");
            return;
        }
        c.shape = BuildShape(wanted, c.triangles);
        if (!c.shape) return;
        c.volume = std::max(wanted.Volume(), 1e-6f);
        c.placed = true;
        c.body = body;
        collider.attachedRigidbody_ = body ? body->rigidbody : nullptr;
        c.offset = {wanted.center, {1, 0, 0, 0}};
        if (body && !c.trigger) {
            body->solids.push_back(&c);
            MarkDirty(*body);
            return;
        }
        MakeOwnObject(c);
        if (body) body->triggers.push_back(&c);
    }

    void MakeOwnObject(ColliderRecord& c) {
        c.object = std::make_unique<btCollisionObject>();
        c.object->setCollisionShape(c.shape.get());
        c.object->setUserIndex(OwnedByCollider);
        c.object->setUserPointer(&c);
        int flags = c.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0;
        if (c.body) {
            // A trigger riding on a body is moved by it, like a kinematic body.
            c.object->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
            c.object->setActivationState(DISABLE_DEACTIVATION);
            c.object->setWorldTransform(FollowerTransform(c));
        } else {
            c.object->setCollisionFlags(flags | btCollisionObject::CF_STATIC_OBJECT);
            // Static objects never wake anything by themselves; bodies near them do the work.
            c.object->setActivationState(ISLAND_SLEEPING);
            c.synced = c.transform->localToWorldMatrix();
            c.object->setWorldTransform(ToBt(Compose(PoseOf(*c.transform), c.offset)));
        }
        c.object->setFriction(c.collider->friction());
        c.object->setRestitution(c.collider->bounciness());
        c.layer = c.owner->layer();
        world->addCollisionObject(c.object.get(), GroupOf(c.layer), MaskOf(c.layer));
        c.ownIndex = ownObjects.size();
        ownObjects.push_back(&c);
    }

    // Where a trigger riding on a body is: its own object's pose under the body's.
    btTransform FollowerTransform(const ColliderRecord& c) const {
        const Transform& own = *c.transform;
        return ToBt(Compose(PoseOf(own), c.offset));
    }

    void WakePartnersOf(btCollisionObject& o) {
        if (!o.getBroadphaseHandle()) return;
        WakePartners wake(o.getBroadphaseHandle());
        broadphase.getOverlappingPairCache()->processAllOverlappingPairs(&wake, dispatcher.get());
    }

    // Rebuilds the body's shape from its solid colliders and puts it in the world if it is not there.
    void BuildBody(BodyRecord& b) {
        b.shapeDirty = false;
        Rigidbody& rb = *b.rigidbody;
        const Transform& t = *rb.transform();
        Pose objectPose = PoseOf(t);
        Pose toObject = Inverse(objectPose);
        b.builtScale = ScaleOf(t.localToWorldMatrix());

        // Each part's pose in the body's object frame, and the centre of mass they make by volume.
        std::vector<Pose> parts;
        Vector3 weighted{0, 0, 0};
        float volume = 0;
        for (ColliderRecord* c : b.solids) {
            Pose part = Compose(Compose(toObject, PoseOf(*c->transform)), c->offset);
            weighted += part.position * c->volume;
            volume += c->volume;
            parts.push_back(part);
        }
        b.centerOfMass = volume > 0 ? weighted / volume : Vector3(0, 0, 0);

        btCollisionShape* shape;
        std::unique_ptr<btCompoundShape> oldCompound = std::move(b.compound);
        bool single = parts.size() == 1 && math::Angle(parts[0].rotation, math::Identity()) < 1e-3f;
        if (parts.empty()) {
            if (!b.empty) b.empty = std::make_unique<btEmptyShape>();
            shape = b.empty.get();
        } else if (single) {
            shape = b.solids[0]->shape.get();
        } else {
            b.compound = std::make_unique<btCompoundShape>();
            for (size_t i = 0; i < parts.size(); ++i) {
                Pose local{parts[i].position - b.centerOfMass, parts[i].rotation};
                b.compound->addChildShape(ToBt(local), b.solids[i]->shape.get());
            }
            shape = b.compound.get();
        }

        btTransform placement = b.SimulationTransform(objectPose);
        if (!b.body) {
            b.motion = std::make_unique<btDefaultMotionState>(placement);
            btRigidBody::btRigidBodyConstructionInfo info(0, b.motion.get(), shape);
            b.body = std::make_unique<btRigidBody>(info);
            b.body->setUserIndex(OwnedByBody);
            b.body->setUserPointer(&b);
            b.body->setLinearVelocity(ToBt(rb.velocity_));
            b.body->setAngularVelocity(ToBt(rb.angularVelocity_));
            b.wasKinematic = rb.isKinematic();
            b.layer = rb.gameObject()->layer();
            b.previous = b.current = objectPose;
            b.synced = t.localToWorldMatrix();
            Apply(b);
            world->addRigidBody(b.body.get(), GroupOf(b.layer), MaskOf(b.layer));
        } else {
            b.body->setCollisionShape(shape);
            Teleport(b, objectPose);
            // Pairs keep collision algorithms made for the old shape.
            if (btBroadphaseProxy* proxy = b.body->getBroadphaseHandle())
                broadphase.getOverlappingPairCache()->cleanProxyFromPairs(proxy, dispatcher.get());
            world->updateSingleAabb(b.body.get());
            Apply(b);
        }
        for (JointRecord* j : b.joints) MarkDirty(*j);
    }

    // Brings Bullet's body in line with the component's settings.
    void Apply(BodyRecord& b) {
        Rigidbody& rb = *b.rigidbody;
        btRigidBody& body = *b.body;
        bool kinematic = rb.isKinematic();
        int flags = body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
        body.setCollisionFlags(kinematic ? flags | btCollisionObject::CF_KINEMATIC_OBJECT : flags);
        btVector3 inertia(0, 0, 0);
        float mass = std::max(rb.mass(), 1e-4f);
        if (!kinematic && !b.solids.empty()) body.getCollisionShape()->calculateLocalInertia(mass, inertia);
        if (!kinematic && b.solids.empty()) inertia = btVector3(1, 1, 1) * mass * 0.01f;
        body.setMassProps(kinematic ? 0 : mass, inertia);
        body.setDamping(DampingOf(rb.drag()), DampingOf(rb.angularDrag()));
        float friction = 0, bounciness = 0;
        for (const ColliderRecord* c : b.solids) {
            friction += c->collider->friction();
            bounciness += c->collider->bounciness();
        }
        float parts = std::max<float>(static_cast<float>(b.solids.size()), 1);
        body.setFriction(b.solids.empty() ? 0.6f : friction / parts);
        body.setRestitution(bounciness / parts);
        body.setSleepingThresholds(SleepLinearSpeed, SleepAngularSpeed);

        RigidbodyConstraints c = rb.constraints();
        auto free = [&](RigidbodyConstraints axis) { return HasConstraint(c, axis) ? 0.0f : 1.0f; };
        body.setLinearFactor({free(RigidbodyConstraints::FreezePositionX),
                              free(RigidbodyConstraints::FreezePositionY),
                              free(RigidbodyConstraints::FreezePositionZ)});
        body.setAngularFactor({free(RigidbodyConstraints::FreezeRotationX),
                               free(RigidbodyConstraints::FreezeRotationY),
                               free(RigidbodyConstraints::FreezeRotationZ)});
        // The gyroscopic term turns a spinning body whose inertia differs between its axes. A body with
        // the same inertia about every axis (a cube, a sphere) or one that cannot turn has none, and
        // Bullet's solve for it is left out.
        bool evenInertia = inertia.x() == inertia.y() && inertia.y() == inertia.z();
        int rigidFlags = body.getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;
        if (!evenInertia && !body.getAngularFactor().fuzzyZero())
            rigidFlags |= BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;
        body.setFlags(rigidFlags);

        if (rb.useGravity()) {
            body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(world->getGravity());
        } else {
            body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            body.setGravity({0, 0, 0});
        }

        btScalar ccd = 0;
        if (rb.collisionDetectionMode() == CollisionDetectionMode::Continuous) {
            btVector3 low, high;
            body.getCollisionShape()->getAabb(btTransform::getIdentity(), low, high);
            btVector3 size = high - low;
            ccd = 0.5f * size[size.minAxis()];
        }
        body.setCcdMotionThreshold(ccd);
        body.setCcdSweptSphereRadius(0.8f * ccd);

        if (kinematic) {
            // Taken over by its transform, it starts from where the simulation left it.
            if (!b.wasKinematic) b.motion->setWorldTransform(body.getWorldTransform());
            body.setActivationState(DISABLE_DEACTIVATION);
        } else {
            if (b.wasKinematic) {
                // A body let go by its transform starts from rest, where the transform left it.
                body.setLinearVelocity({0, 0, 0});
                body.setAngularVelocity({0, 0, 0});
                b.previous = b.current = PoseOf(*b.transform);
            }
            body.forceActivationState(ACTIVE_TAG);
            body.activate(true);
        }
        b.wasKinematic = kinematic;
        body.updateInertiaTensor();
    }

    void Teleport(BodyRecord& b, const Pose& object) {
        btTransform placement = b.SimulationTransform(object);
        b.motion->setWorldTransform(placement);
        b.body->setWorldTransform(placement);
        b.body->setInterpolationWorldTransform(placement);
        b.body->activate(true);
        b.previous = b.current = object;
        world->updateSingleAabb(b.body.get());
    }

    // Moves the body to where its transform is, if that was set since the last step.
    void CatchUp(BodyRecord& b) {
        const Transform& t = *b.transform;
        if (SameMatrix(t.localToWorldMatrix(), b.synced)) return;
        b.synced = t.localToWorldMatrix();
        Teleport(b, PoseOf(t));
    }

    void RemoveJointConstraint(JointRecord& j) {
        if (j.constraint) world->removeConstraint(j.constraint.get());
        // What the joint held may fall now.
        for (BodyRecord* side : {j.a, j.b})
            if (side && side->body && j.constraint) side->body->activate();
        j.constraint.reset();
        for (BodyRecord* side : {j.a, j.b})
            if (side) std::erase(side->joints, &j);
        j.a = j.b = nullptr;
    }

    void FormJoint(JointRecord& j) {
        j.dirty = false;
        RemoveJointConstraint(j);
        Joint& joint = *j.joint;
        Rigidbody* own = joint.GetComponent<Rigidbody>();
        Rigidbody* connected = joint.connectedBody();
        BodyRecord* a = own ? own->record_ : nullptr;
        BodyRecord* b = connected ? connected->record_ : nullptr;
        // A joint waits until its bodies are in the world.
        if (!a || !a->body || (connected && (!b || !b->body))) {
            if (a) a->joints.push_back(&j);
            if (b) b->joints.push_back(&j);
            j.a = a;
            j.b = b;
            return;
        }
        // A joint holds the bodies as their transforms place them now.
        CatchUp(*a);
        if (b) CatchUp(*b);
        btTransform toA = a->body->getWorldTransform().inverse();
        btTransform toB = b ? b->body->getWorldTransform().inverse() : btTransform();
        const Transform& t = *joint.transform();
        Vector3 axis = glm::normalize(t.TransformDirection(joint.axis()));
        Vector3 anchor = t.TransformPoint(joint.anchor());
        btTransform worldFrame;
        worldFrame.setOrigin(ToBt(anchor));
        if (auto* cone = dynamic_cast<ConeTwistJoint*>(&joint)) {
            // Bullet twists about the frame's x axis and swings its first span towards y.
            Vector3 swing = t.TransformDirection(cone->swingAxis);
            swing = glm::normalize(swing - glm::dot(swing, axis) * axis);
            btMatrix3x3 basis;
            Vector3 third = glm::cross(axis, swing);
            basis.setValue(axis.x, swing.x, third.x, axis.y, swing.y, third.y, axis.z, swing.z, third.z);
            worldFrame.setBasis(basis);
            std::unique_ptr<btConeTwistConstraint> c =
                b ? std::make_unique<btConeTwistConstraint>(*a->body, *b->body, toA * worldFrame,
                                                            toB * worldFrame)
                  : std::make_unique<btConeTwistConstraint>(*a->body, toA * worldFrame);
            c->setLimit(cone->swingSpan1 * math::Deg2Rad, cone->swingSpan2 * math::Deg2Rad,
                        cone->twistSpan * math::Deg2Rad);
            j.constraint = std::move(c);
        } else if (auto* hinge = dynamic_cast<HingeJoint*>(&joint)) {
            // Bullet hinges about the frame's z axis.
            worldFrame.setRotation(ToBt(math::FromToRotation({0, 0, 1}, axis)));
            std::unique_ptr<btHingeConstraint> c =
                b ? std::make_unique<btHingeConstraint>(*a->body, *b->body, toA * worldFrame,
                                                        toB * worldFrame)
                  : std::make_unique<btHingeConstraint>(*a->body, toA * worldFrame);
            if (hinge->useLimits)
                c->setLimit(hinge->minAngle * math::Deg2Rad, hinge->maxAngle * math::Deg2Rad);
            j.constraint = std::move(c);
        }
        if (!j.constraint) return;
        world->addConstraint(j.constraint.get(), !joint.enableCollision());
        j.a = a;
        j.b = b;
        a->joints.push_back(&j);
        if (b) b->joints.push_back(&j);
    }

    // Carries out the joins, leaves and changes gathered since the last time.
    void Flush() {
        while (!dirtyColliders.empty() || !dirtyBodies.empty() || !dirtyJoints.empty()) {
            std::vector<ColliderRecord*> colliderBatch = std::move(dirtyColliders);
            dirtyColliders.clear();
            for (ColliderRecord* c : colliderBatch) {
                c->dirty = false;
                Place(*c);
            }
            std::vector<BodyRecord*> bodyBatch = std::move(dirtyBodies);
            dirtyBodies.clear();
            for (BodyRecord* b : bodyBatch) BuildBody(*b);
            std::vector<JointRecord*> jointBatch = std::move(dirtyJoints);
            dirtyJoints.clear();
            for (JointRecord* j : jointBatch) FormJoint(*j);
        }
        retiredShapes.clear();
        retiredTriangles.clear();
    }

    // The btRigidBody behind a component, made first if it waits for that; null while it is out of the world.
    btRigidBody* Simulated(const Rigidbody& rb) {
        if (rb.record_ && !rb.record_->body) Flush();
        return rb.record_ ? rb.record_->body.get() : nullptr;
    }

    // ---- the step ----

    // Colliders and bodies destroyed during this frame's fixed steps leave before the next one; they stay
    // valid until the end of the frame, so their exits can wait for the contact stage.
    void SweepRetired() {
        if (!engine.world().HasQueuedDestructions()) return;
        for (size_t i = colliders.size(); i-- > 0;) {
            ColliderRecord& c = *colliders[i];
            if (c.collider->IsAlive()) continue;
            contacts.Leave(*c.collider);
            DropCollider(c);
        }
        for (size_t i = bodies.size(); i-- > 0;)
            if (!bodies[i]->rigidbody->IsAlive()) DropBody(*bodies[i]);
        for (size_t i = joints.size(); i-- > 0;)
            if (!joints[i]->joint->IsAlive()) DropJoint(*joints[i]);
    }

    void DropCollider(ColliderRecord& c) {
        Unplace(c);
        if (c.dirty) std::erase(dirtyColliders, &c);
        c.collider->record_ = nullptr;
        EraseAt(colliders, c.index);
    }

    void DropBody(BodyRecord& b) {
        writeOrderStale = true;
        Rigidbody& rb = *b.rigidbody;
        for (JointRecord* j : std::vector<JointRecord*>(b.joints)) {
            RemoveJointConstraint(*j);
            MarkDirty(*j);
        }
        for (ColliderRecord* c : b.solids) MarkDirty(*c);
        for (ColliderRecord* c : b.triggers) MarkDirty(*c);
        for (ColliderRecord* c : std::vector<ColliderRecord*>(b.solids)) Unplace(*c);
        for (ColliderRecord* c : std::vector<ColliderRecord*>(b.triggers)) Unplace(*c);
        if (b.body) {
            rb.velocity_ = FromBt(b.body->getLinearVelocity());
            rb.angularVelocity_ = FromBt(b.body->getAngularVelocity());
            WakePartnersOf(*b.body);
            world->removeRigidBody(b.body.get());
        }
        std::erase(dirtyBodies, &b);
        rb.record_ = nullptr;
        EraseAt(bodies, b.index);
    }

    void DropJoint(JointRecord& j) {
        RemoveJointConstraint(j);
        std::erase(dirtyJoints, &j);
        j.joint->record_ = nullptr;
        EraseAt(joints, j.index);
    }

    // A new layer changes who touches whom.
    void Refilter(btCollisionObject& o, int& cachedLayer, int layer) {
        cachedLayer = layer;
        btBroadphaseProxy* proxy = o.getBroadphaseHandle();
        if (!proxy) return;
        proxy->m_collisionFilterGroup = GroupOf(layer);
        proxy->m_collisionFilterMask = MaskOf(layer);
        RefusedPairs refused(proxy, filter);
        broadphase.getOverlappingPairCache()->processAllOverlappingPairs(&refused, dispatcher.get());
        o.activate();
    }

    // Static colliders and kinematic bodies follow their transforms; a dynamic body whose transform was set
    // is teleported; a new world scale rebuilds the shapes; a new layer changes who touches whom.
    void FollowTransforms() {
        for (auto& record : bodies) {
            BodyRecord& b = *record;
            const Transform& t = *b.transform;
            const Matrix4& m = t.localToWorldMatrix();
            if (int layer = b.owner->layer(); layer != b.layer) Refilter(*b.body, b.layer, layer);
            if (SameMatrix(m, b.synced)) continue;
            b.synced = m;
            if (!SameScale(ScaleOf(m), b.builtScale)) {
                for (ColliderRecord* c : b.solids) MarkDirty(*c);
                MarkDirty(b);
                continue;
            }
            Pose object = PoseOf(t);
            if (b.kinematic()) {
                b.motion->setWorldTransform(b.SimulationTransform(object));
            } else {
                Teleport(b, object);
            }
        }
        for (ColliderRecord* own : ownObjects) {
            ColliderRecord& c = *own;
            if (int layer = c.owner->layer(); layer != c.layer) Refilter(*c.object, c.layer, layer);
            if (c.body) {
                c.object->setWorldTransform(FollowerTransform(c));
                continue;
            }
            const Matrix4& m = c.transform->localToWorldMatrix();
            if (SameMatrix(m, c.synced)) continue;
            if (!SameScale(ScaleOf(m), ScaleOf(c.synced))) {
                MarkDirty(c);
                continue;
            }
            c.synced = m;
            c.object->setWorldTransform(ToBt(Compose(PoseOf(*c.transform), c.offset)));
            world->updateSingleAabb(c.object.get());
            WakePartnersOf(*c.object);
        }
        Flush();
    }

    void Step(float seconds) {
        SweepRetired();
        Flush();
        FollowTransforms();
        ++steps;
        world->Step(seconds, [this](const btRigidBody& body) {
            BodyRecord& b = *OwnBody(&body);
            b.velocityBeforeStep = FromBt(body.getLinearVelocity());
            b.velocityStep = steps;
        });
        lastStepTime = engine.time().fixedTime;
        WriteBack();
        CollectContacts();
        aabbsStale = true;
    }

    static size_t Depth(const Transform& t) {
        size_t depth = 0;
        for (const Transform* p = t.parent(); p; p = p->parent()) ++depth;
        return depth;
    }

    void RankWriteOrder() {
        std::vector<BodyRecord*> order;
        for (auto& record : bodies) order.push_back(record.get());
        std::stable_sort(order.begin(), order.end(), [](const BodyRecord* a, const BodyRecord* b) {
            return Depth(*a->transform) < Depth(*b->transform);
        });
        for (size_t i = 0; i < order.size(); ++i) order[i]->writeRank = i;
        nestedBodies = !order.empty() && Depth(*order.back()->transform) > 0;
        writeOrderStale = false;
    }

    // The bodies the step moved write their poses to their transforms.
    void WriteBack() {
        if (writeOrderStale) RankWriteOrder();
        written.clear();
        for (btRigidBody* body : world->simulated()) {
            BodyRecord& b = *OwnBody(body);
            b.previous = b.current;
            if (body->isActive()) written.push_back(&b);
        }
        // A body below another is placed under its parent's new pose.
        if (nestedBodies)
            std::sort(written.begin(), written.end(),
                      [](const BodyRecord* a, const BodyRecord* b) { return a->writeRank < b->writeRank; });
        for (BodyRecord* b : written) {
            b->current = b->ObjectPose(b->body->getWorldTransform());
            b->transform->SetPositionAndRotation(b->current.position, b->current.rotation);
        }
        // Read back once every pose is written: a body below another moves with it.
        for (BodyRecord* b : written) {
            b->synced = b->transform->localToWorldMatrix();
            for (ColliderRecord* c : b->triggers) c->object->setWorldTransform(FollowerTransform(*c));
        }
    }

    static bool IsCompound(const btCollisionObject* o) {
        BodyRecord* body = OwnBody(o);
        return body && body->compound;
    }

    // Every pair of colliders touching after the step, told to the tracker; a new solid pair also gets its
    // contact points.
    void CollectContacts() {
        // Bullet leaves alone the pairs of two objects at rest, so they touch as they did.
        for (const btPersistentManifold* m : world->awakeManifolds()) {
            const btPersistentManifold& manifold = *m;
            if (!manifold.getBody0()->isActive() && !manifold.getBody1()->isActive()) continue;
            // Plain shapes make one collider pair per manifold; compound bodies may make several.
            bool onePair = !IsCompound(manifold.getBody0()) && !IsCompound(manifold.getBody1());
            // Bullet keeps the points of a manifold while they are less than 2 cm apart, and its solver
            // acts on all of them: each counts as touching.
            for (int p = 0; p < manifold.getNumContacts(); ++p) {
                const btManifoldPoint& point = manifold.getContactPoint(p);
                ColliderRecord* c0 = ColliderAt(manifold.getBody0(), point.m_index0);
                ColliderRecord* c1 = ColliderAt(manifold.getBody1(), point.m_index1);
                if (!c0 || !c1 || c0 == c1) continue;
                Touch(*c0, *c1, manifold);
                if (onePair) break;
            }
        }
        GatherInPlay();
        contacts.EndStep([this](const Collider& c) { return !InPlay(c) || AtRest(*c.record_); });
    }

    // The colliders whose objects can be awake after the step, in address order: those of the bodies it
    // simulated and of kinematic bodies, and triggers riding on bodies. Every other collider is at rest, and
    // is not looked at.
    void GatherInPlay() {
        inPlay.clear();
        auto addBody = [&](const btRigidBody* body) {
            const BodyRecord& b = *OwnBody(body);
            for (const ColliderRecord* c : b.solids) inPlay.push_back(c->collider);
        };
        for (const btRigidBody* body : world->simulated()) addBody(body);
        for (const btRigidBody* body : world->kinematic()) addBody(body);
        for (const btCollisionObject* o : world->followers()) inPlay.push_back(OwnCollider(o)->collider);
        std::sort(inPlay.begin(), inPlay.end());
        inPlayFilter.fill(0);
        for (const Collider* c : inPlay) {
            size_t bit = FilterBit(c);
            inPlayFilter[bit / 64] |= uint64_t(1) << (bit % 64);
        }
    }
    // One of 256 bits for each collider address; most colliders not in play are told by the bits alone.
    static size_t FilterBit(const Collider* c) {
        return static_cast<size_t>((reinterpret_cast<uintptr_t>(c) * 0x9E3779B97F4A7C15ull) >> 56);
    }
    bool InPlay(const Collider& c) const {
        size_t bit = FilterBit(&c);
        if (!(inPlayFilter[bit / 64] >> (bit % 64) & 1)) return false;
        return std::binary_search(inPlay.begin(), inPlay.end(), &c);
    }

    static bool AtRest(const ColliderRecord& c) {
        if (c.object) return !c.object->isActive();
        return c.body && c.body->body && !c.body->body->isActive();
    }

    static bool IsDynamic(const ColliderRecord& c) { return c.body && !c.body->kinematic(); }

    Vector3 VelocityBeforeStep(const ColliderRecord& c) const {
        return c.body && c.body->velocityStep == steps ? c.body->velocityBeforeStep : Vector3(0, 0, 0);
    }

    // Pair a-b touches; `a` is on the manifold's body 0.
    void Touch(ColliderRecord& a, ColliderRecord& b, const btPersistentManifold& manifold) {
        if (a.trigger || b.trigger) {
            contacts.TouchTrigger(*a.collider, *b.collider);
            return;
        }
        // Solid contacts are events only where a dynamic body takes part.
        if (!IsDynamic(a) && !IsDynamic(b)) return;
        Collision* collision = contacts.TouchSolid(*a.collider, *b.collider);
        if (!collision) return;
        collision->relativeVelocity = VelocityBeforeStep(a) - VelocityBeforeStep(b);
        for (int p = 0; p < manifold.getNumContacts(); ++p) {
            const btManifoldPoint& point = manifold.getContactPoint(p);
            if (ColliderAt(manifold.getBody0(), point.m_index0) != &a ||
                ColliderAt(manifold.getBody1(), point.m_index1) != &b)
                continue;
            // Bullet's normal points out of body 1, towards body 0.
            btVector3 middle = (point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f;
            collision->contacts.push_back(
                {FromBt(middle), FromBt(point.m_normalWorldOnB), point.getDistance()});
        }
    }

    void CastRay(const Vector3& origin, const Vector3& end, LayerRay& results) {
        Flush();
        EnsureFreshAabbs();
        RayWalk walk(ToBt(origin), ToBt(end), results);
        for (const btDbvt& tree : broadphase.m_sets) WalkTree(tree, walk);
    }

    // Where the ray enters a box, as a fraction of its length; above 1 when it misses.
    static btScalar EntryFraction(const btDbvtVolume& box, const RayWalk& walk) {
        btScalar enter = 0, leave = 1;
        for (int i = 0; i < 3; ++i) {
            if (walk.across[i]) {
                if (walk.from[i] < box.Mins()[i] || walk.from[i] > box.Maxs()[i]) return 2;
                continue;
            }
            btScalar a = (box.Mins()[i] - walk.from[i]) * walk.inverseSpan[i];
            btScalar b = (box.Maxs()[i] - walk.from[i]) * walk.inverseSpan[i];
            enter = std::max(enter, std::min(a, b));
            leave = std::min(leave, std::max(a, b));
        }
        return enter <= leave ? enter : 2;
    }

    // Visits the leaves of one broadphase tree whose boxes the ray enters, nearer boxes first, and skips
    // every box beyond the nearest hit found so far.
    void WalkTree(const btDbvt& tree, RayWalk& walk) {
        if (!tree.m_root) return;
        rayStack.clear();
        if (btScalar t = EntryFraction(tree.m_root->volume, walk); t <= 1)
            rayStack.push_back({tree.m_root, t});
        while (!rayStack.empty()) {
            auto [node, enter] = rayStack.back();
            rayStack.pop_back();
            if (enter >= walk.results.m_closestHitFraction) continue;
            if (node->isleaf()) {
                walk.Test(static_cast<const btBroadphaseProxy*>(node->data));
                continue;
            }
            btScalar t0 = EntryFraction(node->childs[0]->volume, walk);
            btScalar t1 = EntryFraction(node->childs[1]->volume, walk);
            int nearer = t0 <= t1 ? 0 : 1;
            btScalar tNear = nearer == 0 ? t0 : t1, tFar = nearer == 0 ? t1 : t0;
            if (tFar <= 1) rayStack.push_back({node->childs[1 - nearer], tFar});
            if (tNear <= 1) rayStack.push_back({node->childs[nearer], tNear});
        }
    }

    void EnsureFreshAabbs() {
        if (!aabbsStale) return;
        world->updateAabbs();
        aabbsStale = false;
    }
};

// ---- the service ----

PhysicsWorld::PhysicsWorld(Engine& engine) : impl_(std::make_unique<Impl>(engine)) {
    impl_->hooks.push_back(engine.AddStageHook(FrameStage::PhysicsStep,
                                               [this] { impl_->Step(impl_->engine.time().fixedDeltaTime); }));
    impl_->hooks.push_back(engine.AddStageHook(FrameStage::Contacts, [this] { impl_->contacts.Deliver(); }));
}

PhysicsWorld::~PhysicsWorld() {
    for (int hook : impl_->hooks) impl_->engine.RemoveStageHook(hook);
    // Components still in the world let go of it first, joints before the bodies they hold.
    while (!impl_->joints.empty()) {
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
}

PhysicsWorld& PhysicsWorld::Current() {
    // Queries run hundreds of times a frame: the service is looked up once per engine.
    static uint64_t run = 0;
    static PhysicsWorld* current = nullptr;
    if (run != Engine::CurrentRunId() || !current) {
        current = &Engine::Current().service<PhysicsWorld>();
        run = Engine::CurrentRunId();
    }
    return *current;
}

Vector3 PhysicsWorld::gravity() const { return FromBt(impl_->world->getGravity()); }

void PhysicsWorld::SetGravity(const Vector3& gravity) {
    impl_->world->setGravity(ToBt(gravity));
    // Bullet gives the new gravity to the awake bodies only.
    for (auto& b : impl_->bodies) {
        if (!b->body || b->kinematic()) continue;
        if (b->rigidbody->useGravity()) b->body->setGravity(ToBt(gravity));
        b->body->activate();
    }
}

std::optional<RaycastHit> PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction,
                                                float maxDistance, uint32_t layerMask) {
    float length = std::min(maxDistance, LongestRay);
    if (glm::length(direction) < 1e-6f || !(length > 0)) return std::nullopt;
    Vector3 unit = glm::normalize(direction);
    NearestRay ray(layerMask);
    impl_->CastRay(origin, origin + unit * length, ray);
    if (!ray.nearest.collider) return std::nullopt;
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
    if (time.fixedDeltaTime <= 0) return 1;
    return math::Clamp01(static_cast<float>((time.time - impl_->lastStepTime) / time.fixedDeltaTime));
}

Matrix4 PhysicsWorld::InterpolatedLocalToWorld(const Transform& transform) const {
    const Matrix4& m = transform.localToWorldMatrix();
    Rigidbody* rb = transform.gameObject()->GetComponentInParent<Rigidbody>();
    if (!rb || !rb->record_ || !rb->record_->body || rb->isKinematic()) return m;
    const BodyRecord& b = *rb->record_;
    Pose drawn = Pose::Interpolate(b.previous, b.current, interpolationFactor());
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
    record->index = impl_->colliders.size();
    collider.record_ = record.get();
    impl_->dirtyColliders.push_back(record.get());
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
    record->index = impl_->bodies.size();
    body.record_ = record.get();
    impl_->dirtyBodies.push_back(record.get());
    impl_->bodies.push_back(std::move(record));
    impl_->writeOrderStale = true;
    // Colliders below that were static, or parts of a body further up, become parts of this one.
    for (Collider* c : body.gameObject()->GetComponentsInChildren<Collider>())
        if (c->record_) impl_->MarkDirty(*c->record_);
    // The connected body by handle: looking each one up made a level's ragdolls cost the square of their joints.
    for (auto& j : impl_->joints)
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
    return body ? FromBt(body->getLinearVelocity()) : rb.velocity_;
}

void PhysicsWorld::SetVelocity(Rigidbody& rb, const Vector3& velocity) {
    btRigidBody* body = impl_->Simulated(rb);
    if (!body || rb.isKinematic()) return;
    btVector3 v = ToBt(velocity) * body->getLinearFactor();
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
    btVector3 w = ToBt(velocity) * body->getAngularFactor();
    if (w != body->getAngularVelocity()) body->activate();
    body->setAngularVelocity(w);
}

void PhysicsWorld::AddForce(Rigidbody& rb, const Vector3& force, const Vector3* atPosition, ForceMode mode) {
    btRigidBody* body = impl_->Simulated(rb);
    if (!body || rb.isKinematic()) return;
    btScalar mass = body->getInvMass() > 0 ? 1 / body->getInvMass() : 0;
    btVector3 f = ToBt(force);
    if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) f *= mass;
    btVector3 arm = atPosition ? ToBt(*atPosition) - body->getCenterOfMassPosition() : btVector3(0, 0, 0);
    if (mode == ForceMode::Force || mode == ForceMode::Acceleration)
        body->applyForce(f, arm);
    else
        body->applyImpulse(f, arm);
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
        body->setLinearVelocity({0, 0, 0});
        body->setAngularVelocity({0, 0, 0});
        body->forceActivationState(ISLAND_SLEEPING);
        rb.record_->previous = rb.record_->current;
    } else {
        body->forceActivationState(ACTIVE_TAG);
        body->activate(true);
    }
}

bool PhysicsWorld::IsSleeping(const Rigidbody& rb) const {
    btRigidBody* body = impl_->Simulated(rb);
    return !body || (!rb.isKinematic() && !body->isActive());
}

Vector3 PhysicsWorld::WorldCenterOfMass(const Rigidbody& rb) const {
    btRigidBody* body = impl_->Simulated(rb);
    return body ? FromBt(body->getCenterOfMassPosition()) : rb.transform()->position();
}

Pose PhysicsWorld::InterpolatedPose(const Rigidbody& rb) const {
    const BodyRecord* b = rb.record_;
    if (!b || !b->body || rb.isKinematic()) return PoseOf(*rb.transform());
    return Pose::Interpolate(b->previous, b->current, interpolationFactor());
}

}  // namespace platform
