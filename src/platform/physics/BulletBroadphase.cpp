/*
 * Skips Bullet's partner search for moving proxies that PairsNothing rules out, using the union of
 * groups that createProxy and NoteGroup gather.
 */
#include "platform/physics/BulletBroadphase.h"

namespace platform::physics_internal {

btBroadphaseProxy* Broadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                           void* userPtr, int group, int mask, btDispatcher* dispatcher) {
    // Noted before the proxy joins. Groups 1 and 4 make 5, so a mask of 2 pairs with nothing.
    NoteGroup(group);
    return btDbvtBroadphase::createProxy(aabbMin, aabbMax, shapeType, userPtr, group, mask, dispatcher);
}

void Broadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                         btDispatcher* dispatcher) {
    if (!PairsNothing(*proxy)) {
        btDbvtBroadphase::setAabb(proxy, aabbMin, aabbMax, dispatcher);
        return;
    }
    // A deferred broadphase leaves the search to its next collide, which searches nothing when not deferred.
    bool deferred = m_deferedcollide;
    m_deferedcollide = true;
    btDbvtBroadphase::setAabb(proxy, aabbMin, aabbMax, dispatcher);
    // Restored so that the next proxy's move is searched as usual.
    m_deferedcollide = deferred;
}

}  // namespace platform::physics_internal
