#pragma once
// Where a ray first enters a simple shape, worked out exactly. Each shape is centred on the origin of its
// own frame, and the ray is given in that frame with a unit direction. A ray that misses, that enters past
// `reach`, or that starts inside the shape enters nowhere.

#include "platform/math/Math.h"

#include <optional>

namespace platform {

struct RayEntry {
    float distance;  // along the ray
    Vector3 normal;  // outward, unit length
};

std::optional<RayEntry> RayEntersBox(const Vector3& origin, const Vector3& direction,
                                     const Vector3& halfExtents, float reach);
std::optional<RayEntry> RayEntersSphere(const Vector3& origin, const Vector3& direction, float radius,
                                        float reach);
// A capsule whose segment runs from -halfHeight to +halfHeight along `axis` (0 x, 1 y, 2 z).
std::optional<RayEntry> RayEntersCapsule(const Vector3& origin, const Vector3& direction, float radius,
                                         float halfHeight, int axis, float reach);

}  // namespace platform
