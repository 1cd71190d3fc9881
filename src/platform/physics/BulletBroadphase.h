#pragma once
// Private to the physics world: Bullet's tree broadphase, minus the pair searches that cannot find a pair.

#include <btBulletDynamicsCommon.h>

namespace platform::physics_internal {

// A proxy whose mask takes in none of the groups in the world can start no pair: when its box moves, the
// box is updated in the trees, for rays, but the trees are not searched for new partners. Carried bodies,
// on a layer that touches nothing, move every step.
class Broadphase final : public btDbvtBroadphase {
public:
    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                   void* userPtr, int group, int mask, btDispatcher* dispatcher) override;
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;

    // A proxy moved to `group`, which may be one no proxy had before.
    void NoteGroup(int group) { groups_ |= group; }
    // Whether the proxy can start no pair: its box matters to rays alone.
    bool PairsNothing(const btBroadphaseProxy& proxy) const { return !(proxy.m_collisionFilterMask & groups_); }

private:
    // Every group a proxy was ever given: the union of the groups in the world, or more.
    int groups_ = 0;
};

}  // namespace platform::physics_internal
