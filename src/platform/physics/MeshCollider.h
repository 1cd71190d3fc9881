#pragma once
// A static triangle mesh collider, for ground and walls that boxes do not fit. A template gives the
// triangles as `vertices`, nine numbers (three corners) per triangle, in the object's own space. It cannot
// move with a dynamic rigid body: one above it leaves it out with a warning.

#include "platform/physics/Collider.h"

#include <vector>

namespace platform {

class MeshCollider : public Collider {
    PLATFORM_COMPONENT(MeshCollider)

public:
    // Three corners per triangle; a list whose length is not a multiple of three drops the last corners.
    std::vector<Vector3> triangles() const;
    void SetTriangles(const std::vector<Vector3>& corners);

    ColliderShape Shape(const Vector3& scale) const override;
    void VisitFields(FieldVisitor& visitor) override;

private:
    std::vector<float> vertices_;
};

}  // namespace platform
