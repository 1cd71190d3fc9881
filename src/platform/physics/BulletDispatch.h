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
// Whether a dynamic body sleeps, or a kinematic one stands still this step: either stays where it is until
// something wakes it or moves it, which wakes what it touches. (A static collider may be moved without.)
inline bool BodyStays(const btCollisionObject& o) {
    return o.isKinematicObject() ? KinematicStandsStill(o) : !o.isStaticObject() && !o.isActive();
}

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
// passed over, as Bullet's own test would pass it over a call later. A pair worked on before of a kinematic
// body that stands still this step and a sleeping body, or another such kinematic one (a lying soldier's
// fixed pelvis and its sleeping limbs), keeps its contacts as they were without the test: neither side
// moves. They count as worked on, so that its touch goes on as before. So is a pair whose boxes do not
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
                                   btDispatcher*) override;

    // The pairs of island-joining bodies that overlapped in the last dispatch, by their places in the world.
    const std::vector<std::pair<int, int>>& joining() const { return joining_; }
    // The contact manifolds of the pairs the last dispatch worked on; those of the other pairs are as they
    // were, between objects at rest or further apart than contacts reach.
    const std::vector<btPersistentManifold*>& worked() const { return worked_; }

private:
    bool NoContacts(btBroadphasePair& pair);

    btManifoldArray manifolds_;
    std::vector<std::pair<int, int>> joining_;
    std::vector<btPersistentManifold*> worked_;
};

}  // namespace platform::physics_internal
