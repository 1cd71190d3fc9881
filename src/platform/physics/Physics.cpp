/*
 * Forwards static calls to the physics world of the running engine, which is looked up again on
 * each call, so no state is kept here.
 */
#include "platform/physics/Physics.h"

#include "platform/physics/PhysicsWorld.h"

namespace platform {

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      uint32_t layerMask) {
    std::optional<RaycastHit> found =
        PhysicsWorld::Current().Raycast(origin, direction, maxDistance, layerMask);
    // On a miss the caller's hit keeps its old contents, so it is meaningful only when the result
    // is true.
    if (found) hit = *found;
    return found.has_value();
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                      uint32_t layerMask) {
    // Does the same nearest-hit cast and drops the details.
    return PhysicsWorld::Current().Raycast(origin, direction, maxDistance, layerMask).has_value();
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction,
                                            float maxDistance, uint32_t layerMask) {
    return PhysicsWorld::Current().RaycastAll(origin, direction, maxDistance, layerMask);
}

Vector3 Physics::gravity() { return PhysicsWorld::Current().gravity(); }

void Physics::SetGravity(const Vector3& gravity) { PhysicsWorld::Current().SetGravity(gravity); }

}  // namespace platform
