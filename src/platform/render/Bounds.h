#pragma once
// An axis-aligned bounding box: a centre and half-sizes (extents).

#include "platform/math/Math.h"

namespace platform {

struct Bounds {
    Vector3 center{0, 0, 0};
    Vector3 extents{0, 0, 0};

    static Bounds FromMinMax(const Vector3& min, const Vector3& max) { return {(min + max) * 0.5f, (max - min) * 0.5f}; }

    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    Vector3 size() const { return extents * 2.0f; }

    // Grows the box so that it holds `point`.
    void Encapsulate(const Vector3& point);
    bool Contains(const Vector3& point) const;
    // The smallest box that holds this box after `matrix` moves, turns and scales it.
    Bounds Transformed(const Matrix4& matrix) const;

    friend bool operator==(const Bounds&, const Bounds&) = default;
};

}  // namespace platform
