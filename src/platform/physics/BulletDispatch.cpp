/*
 * Narrows the pairs of near objects down to those whose contacts can have changed. The filter
 * refuses pairs as the broadphase finds them, and the two pair callbacks go over the pairs of one
 * proxy. Once a step the dispatcher walks the whole pair cache, runs the near callback where a
 * side may have moved, and leaves the joining pairs and worked manifolds for the island code to
 * read until the next dispatch.
 */
#include "platform/physics/BulletDispatch.h"

#include "platform/physics/BulletRecords.h"

#include <algorithm>

namespace platform::physics_internal {

namespace {

// Static colliders; kinematic bodies carry Bullet's static flag too, but they move.
bool StandsStill(const btCollisionObject* o) { return o->isStaticObject() && !o->isKinematicObject(); }

}  // namespace

// The speeds are compared squared, so the limit of 1e-8 stands for 0.0001 a second. A kinematic
// object that is no rigid body has no velocity to read and never counts as still.
bool KinematicStandsStill(const btCollisionObject& o) {
    const btRigidBody* body = btRigidBody::upcast(&o);
    return body && body->isKinematicObject() && body->getLinearVelocity().length2() < KinematicStillSpeed2 &&
           body->getAngularVelocity().length2() < KinematicStillSpeed2;
}

bool LayerFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
        return false;
    auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
    auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
    if (StandsStill(o0) && StandsStill(o1)) return false;
    // Null means part of no body; without that test two such objects would compare equal and be
    // refused.
    BodyRecord* b0 = MovesWith(o0);
    return !b0 || b0 != MovesWith(o1);
}

bool RefusedPairs::processOverlap(btBroadphasePair& pair) {
    if (pair.m_pProxy0 != proxy && pair.m_pProxy1 != proxy) return false;
    // True makes the pair cache drop the pair.
    return !filter.needBroadphaseCollision(pair.m_pProxy0, pair.m_pProxy1);
}

bool WakePartners::processOverlap(btBroadphasePair& pair) {
    btBroadphaseProxy* other = pair.m_pProxy0 == proxy   ? pair.m_pProxy1
                               : pair.m_pProxy1 == proxy ? pair.m_pProxy0
                                                         : nullptr;
    if (other) static_cast<btCollisionObject*>(other->m_clientObject)->activate();
    return false;
}

void Dispatcher::dispatchAllCollisionPairs(btOverlappingPairCache* cache, const btDispatcherInfo& info,
                                           btDispatcher*) {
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
        // Noted before the sleep test below, so that sleeping neighbours still join and an island
        // wakes or sleeps as a whole.
        if (a->mergesSimulationIslands() && b->mergesSimulationIslands())
            joining_.push_back({a->getWorldArrayIndex(), b->getWorldArrayIndex()});
        if (!a->isActive() && !b->isActive()) continue;
        // A pair without an algorithm was never tested and has no contacts to keep, so it is never
        // taken as staying.
        bool stays = pair.m_algorithm && Stays(*a) && Stays(*b);
        if (!stays) {
            bool apart = !TestAabbAgainstAabb2(p0.m_aabbMin, p0.m_aabbMax, p1.m_aabbMin, p1.m_aabbMax);
            if (apart && !a->isKinematicObject() && !b->isKinematicObject() && NoContacts(pair)) continue;
            nearCallback(pair, *this, info);
            // The near callback may decline the pair and leave it without an algorithm.
            if (!pair.m_algorithm) continue;
        }
        // The algorithm appends to the array, so it is emptied first; its capacity is kept.
        manifolds_.resizeNoInitialize(0);
        pair.m_algorithm->getAllContactManifolds(manifolds_);
        for (int m = 0; m < manifolds_.size(); ++m) worked_.push_back(manifolds_[m]);
    }
    moved_.clear();
}

bool Dispatcher::Stays(const btCollisionObject& o) const {
    // Kinematic is asked first: such a body can carry the static flag and would pass as still
    // while moving.
    bool still = o.isKinematicObject() ? KinematicStandsStill(o) : o.isStaticObject() || !o.isActive();
    return still && std::find(moved_.begin(), moved_.end(), &o) == moved_.end();
}

bool Dispatcher::NoContacts(btBroadphasePair& pair) {
    if (!pair.m_algorithm) return true;
    manifolds_.resizeNoInitialize(0);
    pair.m_algorithm->getAllContactManifolds(manifolds_);
    for (int i = 0; i < manifolds_.size(); ++i)
        if (manifolds_[i]->getNumContacts() > 0) return false;
    return true;
}

}  // namespace platform::physics_internal
