#include "platform/physics/BulletIslandWorld.h"

#include "platform/physics/BulletRecords.h"
#include "platform/scene/GameObject.h"

namespace platform::physics_internal {

namespace {

int Count(size_t n) { return static_cast<int>(n); }

bool Asleep(const btCollisionObject& o) { return o.getActivationState() == ISLAND_SLEEPING; }
bool Asleep(const btPersistentManifold& m) { return Asleep(*m.getBody0()) && Asleep(*m.getBody1()); }

// The user index 3 of an object whose broadphase box is late.
constexpr int LateBox = 1;

// The layers of an object's colliders, as a layer mask; the proxy's group stands for them when the object
// belongs to no record.
uint32_t LayersOf(const btCollisionObject& o) {
    if (const ColliderRecord* own = OwnCollider(&o)) return static_cast<uint32_t>(GroupOf(own->owner->layer()));
    if (const BodyRecord* body = OwnBody(&o)) {
        uint32_t layers = 0;
        for (const ColliderRecord* c : body->solids) layers |= static_cast<uint32_t>(GroupOf(c->owner->layer()));
        return layers;
    }
    return static_cast<uint32_t>(o.getBroadphaseHandle()->m_collisionFilterGroup);
}

// Kinematic objects join no island, but wake what they push; true when that woke a sleeping object. A
// kinematic body that stands still this step pushes nothing: what lies on it or against it sleeps on.
bool WakeByKinematic(const btCollisionObject& pusher, const btCollisionObject& pushed) {
    if (!pusher.isKinematicObject() || Asleep(pusher) || !pusher.hasContactResponse()) return false;
    if (KinematicStandsStill(pusher)) return false;
    bool woke = Asleep(pushed);
    pushed.activate();
    return woke;
}

// Drops the pairs with a side among the marked places, waking the other side.
struct LeavingPairs final : btOverlapCallback {
    explicit LeavingPairs(const std::vector<char>& l) : leaving(l) {}
    bool processOverlap(btBroadphasePair& pair) override {
        auto* a = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
        auto* b = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
        bool aLeaves = leaving[a->getWorldArrayIndex()], bLeaves = leaving[b->getWorldArrayIndex()];
        if (aLeaves) b->activate();
        if (bLeaves) a->activate();
        return aLeaves || bLeaves;
    }

    const std::vector<char>& leaving;
};

}  // namespace

IslandWorld::IslandWorld(Dispatcher& dispatcher, btBroadphaseInterface& broadphase,
                         btConstraintSolver& solver, btCollisionConfiguration& configuration)
    : btDiscreteDynamicsWorld(&dispatcher, &broadphase, &solver, &configuration),
      dispatcher_(dispatcher),
      pairing_(dynamic_cast<const Broadphase*>(&broadphase)) {}

void IslandWorld::addRigidBody(btRigidBody* body) {
    bool moves = !body->isStaticObject() && !body->isKinematicObject();
    int group = moves ? btBroadphaseProxy::DefaultFilter : btBroadphaseProxy::StaticFilter;
    int mask =
        moves ? btBroadphaseProxy::AllFilter : btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter;
    addRigidBody(body, group, mask);
}

void IslandWorld::addRigidBody(btRigidBody* body, int group, int mask) {
    body->setUserIndex2(Count(bodies_.size()));
    bodies_.push_back(body);
    btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
}

void IslandWorld::removeRigidBody(btRigidBody* body) {
    Unlist(*body);
    for (std::vector<btRigidBody*>* list : {&awake_, &swept_, &kinematic_, &simulated_})
        std::erase(*list, body);
    ForgetLateBox(body);
    btDiscreteDynamicsWorld::removeRigidBody(body);
}

void IslandWorld::addCollisionObject(btCollisionObject* o, int group, int mask) {
    btDiscreteDynamicsWorld::addCollisionObject(o, group, mask);
    // Static objects never wake anything by themselves; bodies near them do the work.
    if (o->isStaticObject() && !o->isKinematicObject()) o->setActivationState(ISLAND_SLEEPING);
    if (!btRigidBody::upcast(o) && o->isKinematicObject()) followers_.push_back(o);
}

void IslandWorld::removeCollisionObject(btCollisionObject* o) {
    if (!btRigidBody::upcast(o)) std::erase(followers_, o);
    ForgetLateBox(o);
    btDiscreteDynamicsWorld::removeCollisionObject(o);
}

void IslandWorld::RemoveTogether(const std::vector<btCollisionObject*>& objects) {
    if (objects.empty()) return;
    leaving_.assign(m_collisionObjects.size(), 0);
    for (const btCollisionObject* o : objects) leaving_[o->getWorldArrayIndex()] = 1;
    LeavingPairs pairs(leaving_);
    getBroadphase()->getOverlappingPairCache()->processAllOverlappingPairs(&pairs, m_dispatcher1);
    // Places change as objects leave the array below: every list is swept while the marks hold.
    auto leaves = [this](const btCollisionObject* o) { return leaving_[o->getWorldArrayIndex()] != 0; };
    for (std::vector<btRigidBody*>* list : {&awake_, &swept_, &kinematic_, &simulated_}) std::erase_if(*list, leaves);
    std::erase_if(followers_, leaves);
    std::erase_if(late_, leaves);
    int kept = 0;
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
        if (!leaves(m_nonStaticRigidBodies[i])) m_nonStaticRigidBodies[kept++] = m_nonStaticRigidBodies[i];
    m_nonStaticRigidBodies.resize(kept);
    // Bullet's own removal still searches the pairs for each object, but only those that stay: at a level
    // change, next to none.
    for (btCollisionObject* o : objects) {
        if (o->getUserIndex3() == LateBox) o->setUserIndex3(-1);
        if (btRigidBody* body = btRigidBody::upcast(o)) Unlist(*body);
        btCollisionWorld::removeCollisionObject(o);
    }
}

void IslandWorld::addConstraint(btTypedConstraint* constraint, bool disableCollisionsBetweenLinkedBodies) {
    btDiscreteDynamicsWorld::addConstraint(constraint, disableCollisionsBetweenLinkedBodies);
    constraint->setUserConstraintId(m_constraints.size() - 1);
}

void IslandWorld::removeConstraint(btTypedConstraint* constraint) {
    // The last joint takes the place of the one that leaves, as in Bullet's own removal.
    int at = constraint->getUserConstraintId();
    if (at < 0 || at >= m_constraints.size() || m_constraints[at] != constraint) {
        btDiscreteDynamicsWorld::removeConstraint(constraint);
        return;
    }
    m_constraints.swap(at, m_constraints.size() - 1);
    m_constraints[at]->setUserConstraintId(at);
    m_constraints.pop_back();
    constraint->getRigidBodyA().removeConstraintRef(constraint);
    constraint->getRigidBodyB().removeConstraintRef(constraint);
}

void IslandWorld::Unlist(btRigidBody& body) {
    int at = body.getUserIndex2();
    bodies_[at] = bodies_.back();
    bodies_[at]->setUserIndex2(at);
    bodies_.pop_back();
}

void IslandWorld::UpdateBox(btCollisionObject* o) {
    const btBroadphaseProxy* proxy = o->getBroadphaseHandle();
    if (!pairing_ || !proxy || !pairing_->PairsNothing(*proxy)) {
        updateSingleAabb(o);
        return;
    }
    lateLayers_ |= LayersOf(*o);
    if (o->getUserIndex3() == LateBox) return;
    o->setUserIndex3(LateBox);
    late_.push_back(o);
}

void IslandWorld::UpdateLateBoxes(uint32_t layers) {
    if (late_.empty()) return;
    // A late object moved to another layer since it was marked is looked for on the layer it is on now.
    if (lateLayersAt_ != GameObject::layerChanges()) {
        lateLayersAt_ = GameObject::layerChanges();
        lateLayers_ = 0;
        for (const btCollisionObject* o : late_) lateLayers_ |= LayersOf(*o);
    }
    if (!(layers & lateLayers_)) return;
    for (btCollisionObject* o : late_) CatchUp(o);
    late_.clear();
    lateLayers_ = 0;
}

void IslandWorld::CatchUp(btCollisionObject* o) {
    o->setUserIndex3(-1);
    updateSingleAabb(o);
}

void IslandWorld::ForgetLateBox(btCollisionObject* o) {
    if (o->getUserIndex3() != LateBox) return;
    o->setUserIndex3(-1);
    std::erase(late_, o);
}

// The boxes of what moved in the step, or moves at the start of the next. A late box whose object can start
// a pair by now (its layer changed, or a layer it touches came into the world) is brought up to date first,
// asleep or not, so that pairs are searched where it is.
void IslandWorld::updateAabbs() {
    std::erase_if(late_, [this](btCollisionObject* o) {
        if (pairing_->PairsNothing(*o->getBroadphaseHandle())) return false;
        CatchUp(o);
        return true;
    });
    for (btRigidBody* body : simulated_)
        if (body->isActive()) UpdateBox(body);
    for (btRigidBody* body : kinematic_)
        if (body->isActive()) UpdateBox(body);
    for (btCollisionObject* o : followers_)
        if (o->isActive()) UpdateBox(o);
}

void IslandWorld::applyGravity() {
    for (btRigidBody* body : awake_)
        if (body->isActive()) body->applyGravity();
}

// Forces reach sleeping bodies only through the calls that wake them.
void IslandWorld::clearForces() {
    for (btRigidBody* body : simulated_) body->clearForces();
}

// Nothing reads a dynamic body's motion state: poses are written back from the bodies themselves, and a body
// handed over to its transform is given its motion state then.
void IslandWorld::synchronizeMotionStates() {}

void IslandWorld::solveConstraints(btContactSolverInfo& info) {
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

void IslandWorld::saveKinematicState(btScalar seconds) {
    for (btRigidBody* body : kinematic_)
        if (body->getActivationState() != ISLAND_SLEEPING) body->saveKinematicState(seconds);
}

void IslandWorld::predictUnconstraintMotion(btScalar seconds) {
    for (btRigidBody* body : awake_) {
        if (!body->isActive()) continue;
        body->applyDamping(seconds);
        body->predictIntegratedTransform(seconds, body->getInterpolationWorldTransform());
    }
}

// Only bodies swept for continuous collision detection can make swept contacts.
void IslandWorld::createPredictiveContacts(btScalar seconds) {
    releasePredictiveContacts();
    if (!swept_.empty()) createPredictiveContactsInternal(swept_.data(), Count(swept_.size()), seconds);
}

// Bodies whose broadphase boxes overlap, that are jointed, or that a swept body is about to hit, are in one
// island.
void IslandWorld::calculateSimulationIslands() {
    sets_.Clear(getNumCollisionObjects());
    for (auto [a, b] : dispatcher_.joining()) sets_.Join(a, b);
    for (int i = 0; i < m_predictiveManifolds.size(); ++i)
        JoinMoving(*m_predictiveManifolds[i]->getBody0(), *m_predictiveManifolds[i]->getBody1());
    for (int i = 0; i < m_constraints.size(); ++i)
        if (m_constraints[i]->isEnabled())
            JoinMoving(m_constraints[i]->getRigidBodyA(), m_constraints[i]->getRigidBodyB());
}

void IslandWorld::integrateTransforms(btScalar seconds) {
    if (!simulated_.empty())
        integrateTransformsInternal(simulated_.data(), Count(simulated_.size()), seconds);
}

void IslandWorld::updateActivationState(btScalar seconds) {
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

void IslandWorld::TakeStock() {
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

void IslandWorld::JoinMoving(const btCollisionObject& a, const btCollisionObject& b) {
    if (a.isStaticOrKinematicObject() || b.isStaticOrKinematicObject()) return;
    if (a.getWorldArrayIndex() < 0 || b.getWorldArrayIndex() < 0) return;
    sets_.Join(a.getWorldArrayIndex(), b.getWorldArrayIndex());
}

int IslandWorld::NewIsland(int root) {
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
void IslandWorld::GatherIslands() {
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
int IslandWorld::IslandWith(const btCollisionObject& o) {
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
void IslandWorld::SettleIslands() {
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

// The manifolds that can have a side awake: those the dispatcher worked on and the swept ones, or, once a
// sleeping body was woken, whose manifolds the dispatcher passed over, all of them.
void IslandWorld::GatherManifolds(bool all) {
    candidates_.clear();
    if (all) {
        for (int i = 0, n = dispatcher_.getNumManifolds(); i < n; ++i)
            candidates_.push_back(dispatcher_.getManifoldByIndexInternal(i));
        return;
    }
    const auto& worked = dispatcher_.worked();
    candidates_.assign(worked.begin(), worked.end());
    for (int i = 0; i < m_predictiveManifolds.size(); ++i) candidates_.push_back(m_predictiveManifolds[i]);
}

// Each contact manifold with a side awake goes to the island of its moving side.
void IslandWorld::SortContacts() {
    bool all = wokeSleeping_;
    GatherManifolds(all);
    bool woke = false;
    wokenSets_.clear();
    for (const btPersistentManifold* m : candidates_) {
        if (Asleep(*m)) continue;
        const btCollisionObject* a = m->getBody0();
        const btCollisionObject* b = m->getBody1();
        for (auto [pusher, pushed] : {std::pair{a, b}, std::pair{b, a}}) {
            if (!WakeByKinematic(*pusher, *pushed)) continue;
            woke = true;
            int place = pushed->getWorldArrayIndex();
            if (place >= 0) wokenSets_.push_back(sets_.Find(place));
        }
    }
    if (woke && !all) GatherManifolds(true);
    awakeManifolds_.clear();
    for (btPersistentManifold* manifold : candidates_) {
        if (Asleep(*manifold)) continue;
        awakeManifolds_.push_back(manifold);
        const btCollisionObject* a = manifold->getBody0();
        const btCollisionObject* b = manifold->getBody1();
        // A manifold without points gives the solver nothing to do.
        if (manifold->getNumContacts() == 0 || !dispatcher_.needsResponse(a, b)) continue;
        bool support = a->isStaticOrKinematicObject() || b->isStaticOrKinematicObject();
        const btCollisionObject& moving = a->isStaticOrKinematicObject() ? *b : *a;
        if (Asleep(moving) && !Wakeful(moving)) continue;
        int index = IslandWith(moving);
        (support ? islands_[index].supports : islands_[index].manifolds).push_back(manifold);
    }
}

// Whether a sleeping body's island goes to the solver: it was gathered already (as the island of every body
// awake at the start of the step was), or a kinematic push has just woken a body in it. Any other sleeps as
// a whole, and the solver would pass it over.
bool IslandWorld::Wakeful(const btCollisionObject& sleeper) {
    int root = sets_.Find(sleeper.getWorldArrayIndex());
    return sets_.IslandOf(root) >= 0 ||
           std::find(wokenSets_.begin(), wokenSets_.end(), root) != wokenSets_.end();
}

// Each joint goes to the island of its first moving body.
void IslandWorld::SortJoints() {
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

// Islands with an active body go to the solver, small ones several at a time; those that can touch nothing
// after the others, with fewer iterations.
void IslandWorld::SolveIslands(const btContactSolverInfo& info) {
    btContactSolverInfo untouchable = info;
    untouchable.m_numIterations = std::min(info.m_numIterations, UntouchableIterations);
    for (bool touching : {true, false}) {
        const btContactSolverInfo& solve = touching ? info : untouchable;
        for (size_t i = 0; i < islandCount_; ++i) {
            const Island& island = islands_[i];
            if (std::none_of(island.bodies.begin(), island.bodies.end(),
                             [](const btCollisionObject* o) { return o->isActive(); }))
                continue;
            if (TouchesNothing(island) == touching) continue;
            batch_.bodies.insert(batch_.bodies.end(), island.bodies.begin(), island.bodies.end());
            batch_.manifolds.insert(batch_.manifolds.end(), island.manifolds.begin(), island.manifolds.end());
            batch_.manifolds.insert(batch_.manifolds.end(), island.supports.begin(), island.supports.end());
            batch_.constraints.insert(batch_.constraints.end(), island.constraints.begin(),
                                      island.constraints.end());
            if (solve.m_minimumSolverBatchSize <= 1 ||
                Count(batch_.constraints.size() + batch_.manifolds.size()) > solve.m_minimumSolverBatchSize)
                SolveBatch(solve);
        }
        if (!batch_.bodies.empty()) SolveBatch(solve);
    }
}

bool IslandWorld::TouchesNothing(const Island& island) const {
    if (!pairing_ || !island.manifolds.empty() || !island.supports.empty()) return false;
    return std::all_of(island.bodies.begin(), island.bodies.end(), [this](const btCollisionObject* o) {
        const btBroadphaseProxy* proxy = o->getBroadphaseHandle();
        return proxy && pairing_->PairsNothing(*proxy);
    });
}

void IslandWorld::SolveBatch(const btContactSolverInfo& info) {
    std::vector<btPersistentManifold*>& contacts = batch_.manifolds;
    std::vector<btTypedConstraint*>& joints = batch_.constraints;
    m_constraintSolver->solveGroup(batch_.bodies.data(), Count(batch_.bodies.size()),
                                   contacts.empty() ? nullptr : contacts.data(), Count(contacts.size()),
                                   joints.empty() ? nullptr : joints.data(), Count(joints.size()), info,
                                   m_debugDrawer, &dispatcher_);
    batch_.bodies.clear();
    batch_.manifolds.clear();
    batch_.constraints.clear();
}

}  // namespace platform::physics_internal
