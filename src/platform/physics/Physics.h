#pragma once
// Queries and settings of the running engine's physics world, for game code.

#include "platform/physics/LayerMask.h"
#include "platform/physics/RaycastHit.h"

#include <limits>
#include <vector>

namespace platform {

class Physics {
public:
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    // The nearest collider along the ray from `origin` in `direction`, within `maxDistance`, on the layers
    // of `layerMask`. Triggers are hit too; a collider the ray starts inside is not.
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = Infinity, uint32_t layerMask = LayerMask::Everything);
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = Infinity,
                        uint32_t layerMask = LayerMask::Everything);
    // Every collider along the ray, once each, nearest first.
    static std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction,
                                              float maxDistance = Infinity,
                                              uint32_t layerMask = LayerMask::Everything);

    static Vector3 gravity();
    static void SetGravity(const Vector3& gravity);
};

}  // namespace platform
