/*
 * Solves for the distance at which a ray crosses a surface from outside, and the normal there. The
 * box narrows an interval axis by axis, the sphere is a quadratic, and the capsule combines a
 * cylinder quadratic with two calls of the sphere test. The sphere test leaves the direction's
 * squared length out of its formula, so it holds only for a unit direction.
 */
#include "platform/physics/RayShapes.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace platform {

std::optional<RayEntry> RayEntersBox(const Vector3& origin, const Vector3& direction,
                                     const Vector3& halfExtents, float reach) {
    // From (-3, 0, 0) along +x into half extents of 1, x gives 2 to 4 while y and z are parallel
    // and inside, so the ray enters at 2 with normal (-1, 0, 0).
    float enter = -std::numeric_limits<float>::infinity();
    float leave = std::numeric_limits<float>::infinity();
    int enterAxis = -1;
    for (int i = 0; i < 3; ++i) {
        // Parallel to this pair of planes: there is nothing to divide by, and the ray either stays
        // between them or misses.
        if (std::abs(direction[i]) < 1e-12f) {
            if (std::abs(origin[i]) > halfExtents[i]) return std::nullopt;
            continue;
        }
        float near = (-halfExtents[i] - origin[i]) / direction[i];
        float far = (halfExtents[i] - origin[i]) / direction[i];
        if (near > far) std::swap(near, far);
        if (near > enter) {
            enter = near;
            enterAxis = i;
        }
        leave = std::min(leave, far);
    }
    // A negative entry means a start inside the box or a box behind the ray.
    if (enterAxis < 0 || enter > leave || enter < 0 || enter > reach) return std::nullopt;
    Vector3 normal{0, 0, 0};
    normal[enterAxis] = direction[enterAxis] > 0 ? -1.0f : 1.0f;
    return RayEntry{enter, normal};
}

std::optional<RayEntry> RayEntersSphere(const Vector3& origin, const Vector3& direction, float radius,
                                        float reach) {
    float b = glm::dot(origin, direction);
    float c = glm::dot(origin, origin) - radius * radius;
    if (c < 0) return std::nullopt;  // starts inside
    float discriminant = b * b - c;
    if (discriminant < 0) return std::nullopt;
    // The smaller root is the entry: from (0, 0, -5) along +z with radius 1, b = -5 and c = 24
    // give t = 4.
    float t = -b - std::sqrt(discriminant);
    if (t < 0 || t > reach) return std::nullopt;
    return RayEntry{t, (origin + t * direction) / radius};
}

std::optional<RayEntry> RayEntersCapsule(const Vector3& origin, const Vector3& direction, float radius,
                                         float halfHeight, int axis, float reach) {
    Vector3 along{0, 0, 0};
    along[axis] = 1;
    // Starting inside: closer to the segment than the radius.
    float onAxis = std::clamp(origin[axis], -halfHeight, halfHeight);
    if (glm::length(origin - along * onAxis) < radius) return std::nullopt;

    // The capsule is a cylinder and two spheres; the ray enters it where it first enters one of them.
    std::optional<RayEntry> best;
    auto keep = [&](std::optional<RayEntry> entry) {
        if (entry && (!best || entry->distance < best->distance)) best = entry;
    };
    Vector3 o = origin - along * origin[axis];
    Vector3 d = direction - along * direction[axis];
    // Without its part along the axis the direction may be shorter than 1, so `a` stays in the
    // formula; near 0 the ray runs along the axis and can only enter through a cap.
    float a = glm::dot(d, d);
    if (a > 1e-12f) {
        float b = glm::dot(o, d);
        float c = glm::dot(o, o) - radius * radius;
        float discriminant = b * b - a * c;
        if (discriminant >= 0) {
            float t = (-b - std::sqrt(discriminant)) / a;
            float height = origin[axis] + t * direction[axis];
            if (t >= 0 && t <= reach && std::abs(height) <= halfHeight)
                keep(RayEntry{t, glm::normalize(o + t * d)});
        }
    }
    // A ray that meets a cap's sphere inside the cylinder has crossed the side or the other cap
    // before, and `keep` holds on to that nearer entry.
    for (float end : {-halfHeight, halfHeight}) {
        std::optional<RayEntry> cap = RayEntersSphere(origin - along * end, direction, radius, reach);
        keep(cap);
    }
    return best;
}

}  // namespace platform
