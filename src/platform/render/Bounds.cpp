#include "platform/render/Bounds.h"

#include <cmath>

namespace platform {

void Bounds::Encapsulate(const Vector3& point) { *this = FromMinMax(glm::min(min(), point), glm::max(max(), point)); }

bool Bounds::Contains(const Vector3& point) const {
    Vector3 d = glm::abs(point - center);
    return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
}

Bounds Bounds::Transformed(const Matrix4& matrix) const {
    // Each world axis of the new box sums the absolute contributions of the three local axes.
    Vector3 newCenter = math::TransformPoint(matrix, center);
    Vector3 newExtents{0, 0, 0};
    for (int axis = 0; axis < 3; ++axis)
        newExtents += glm::abs(Vector3(matrix[axis])) * extents[axis];
    return {newCenter, newExtents};
}

}  // namespace platform
