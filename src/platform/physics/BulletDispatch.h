#pragma once
// Private to the physics world: which pairs of simulation objects may touch, and the dispatcher that works
// on their contacts.

#include <btBulletDynamicsCommon.h>

#include <utility>
#include <vector>

namespace platform::physics_internal {

// A kinematic body that stands still this step (its speeds, units and radians a second, squared, are below
// this): it pushes nothing, and what lies against it stays as it is.
constexpr btScalar KinematicStillSpeed2 = 1e-8f;
bool KinematicStandsStill(const btCollisionObject& o);

// Pairs that may touch: their layers collide, they do not both stand still, and they are not parts of one
// body.
struct LayerFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

// Removes the pairs of one proxy that the filter refuses now.
struct RefusedPairs final : btOverlapCallback {
    RefusedPairs(btBroadphaseProxy* p, const btOverlapFilterCallback& f) : proxy(p), filter(f) {}
    bool processOverlap(btBroadphasePair& pair) override;

    btBroadphaseProxy* proxy;
    const btOverlapFilterCallback& filter;
};

// Wakes the bodies that share a pair with one proxy.
struct WakePartners final : btOverlapCallback {
    explicit WakePartners(btBroadphaseProxy* p) : proxy(p) {}
    bool processOverlap(btBroadphasePair& pair) override;

    btBroadphaseProxy* proxy;
};

// Bullet's dispatcher, minus the pairs that cannot have changed. A pair of two sleeping or static objects is
// passed over, as Bullet's own test would pass it over a call later. So is a pair whose boxes do not
// overlap and that has no contacts: the broadphase keeps pairs whose boxes it has grown a little, but
// shapes further apart than their boxes show are further apart than contacts reach, and the full test would
// find none. Kinematic pairs get the full test while the kinematic body moves: the contact manifold it makes
// wakes what a kinematic body comes near. A pair worked on before of a kinematic body standing still this
// step and a sleeping body, a static collider or another such kinematic body (a lying soldier's fixed
// pelvis, its sleeping limbs and the ground) keeps its contacts as they were without the test, as neither
// side has moved since; it counts as worked on, so that it touches as before. (Bullet's test of such a pair
// may still add a point it finds by tilting the shapes a little; the first test once a side moves does.)
// On the way it notes the pairs of bodies that join simulation islands and the contact manifolds it worked
// on, which saves the islands more walks over every pair and every manifold.
class Dispatcher final : public btCollisionDispatcher {
public:
    using btCollisionDispatcher::btCollisionDispatcher;

    void dispatchAllCollisionPairs(btOverlappingPairCache* cache, const btDispatcherInfo& info,
                                   btDispatcher*) override;

    // The object was put somewhere else without a motion of its own: a static collider moved, a body
    // teleported. Its pairs are tested in the next dispatch.
    void NoteMoved(const btCollisionObject& o) { moved_.push_back(&o); }

    // The pairs of island-joining bodies that overlapped in the last dispatch, by their places in the world.
    const std::vector<std::pair<int, int>>& joining() const { return joining_; }
    // The contact manifolds of the pairs the last dispatch worked on; those of the other pairs are as they
    // were, between objects at rest or further apart than contacts reach.
    const std::vector<btPersistentManifold*>& worked() const { return worked_; }

private:
    bool NoContacts(btBroadphasePair& pair);
    // Whether the object has not moved since its pairs were last tested: a sleeping body, a kinematic one
    // standing still, or a static collider, none of them put somewhere else since.
    bool Stays(const btCollisionObject& o) const;

    btManifoldArray manifolds_;
    std::vector<std::pair<int, int>> joining_;
    std::vector<btPersistentManifold*> worked_;
    std::vector<const btCollisionObject*> moved_;  // since the last dispatch; next to none
};

}  // namespace platform::physics_internal
