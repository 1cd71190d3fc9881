#pragma once
// What a collider asks the simulation to build, in the collider's own object space and already scaled by
// that object's world scale. It carries no simulation types, so colliders stay free of the physics library.

#include "platform/math/Math.h"

#include <vector>

namespace platform {

struct ColliderShape {
    enum class Kind { Box, Sphere, Capsule, Mesh };

    Kind kind = Kind::Box;
    Vector3 center{0, 0, 0};         // offset of the shape's middle from the object's origin
    Vector3 halfExtents{0, 0, 0};    // Box
    float radius = 0;                // Sphere, Capsule
    float height = 0;                // Capsule: from end to end, caps included
    int axis = 1;                    // Capsule: 0 along x, 1 along y, 2 along z
    std::vector<Vector3> triangles;  // Mesh: three corners per triangle

    // Volume, for placing the centre of mass of a body made of several shapes.
    float Volume() const;
};

}  // namespace platform
