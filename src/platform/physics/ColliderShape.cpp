/*
 * Computes a shape's volume from its scaled sizes, counting a mesh as zero.
 */
#include "platform/physics/ColliderShape.h"

namespace platform {

float ColliderShape::Volume() const {
    constexpr float Pi = math::Pi;
    switch (kind) {
    case Kind::Box:
        return 8 * halfExtents.x * halfExtents.y * halfExtents.z;
    case Kind::Sphere:
        return 4.0f / 3.0f * Pi * radius * radius * radius;
    case Kind::Capsule:
        // A cylinder between the caps plus one whole sphere; at height 2 * radius only the sphere
        // remains.
        return Pi * radius * radius * (height - 2 * radius) + 4.0f / 3.0f * Pi * radius * radius * radius;
    case Kind::Mesh:
        return 0;
    }
    return 0;
}

}  // namespace platform
