/*
 * Stores a triangle mesh as a flat list of floats and hands it out as corners, scaled for the
 * collider shape.
 */
#include "platform/physics/MeshCollider.h"

#include "platform/scene/ComponentRegistry.h"

namespace platform {

std::vector<Vector3> MeshCollider::triangles() const {
    std::vector<Vector3> corners;
    // Rounds down to whole triangles of nine floats: 20 floats give 18, so the reads at i + 2 stay
    // in range.
    size_t whole = vertices_.size() / 9 * 9;
    for (size_t i = 0; i < whole; i += 3)
        corners.emplace_back(vertices_[i], vertices_[i + 1], vertices_[i + 2]);
    return corners;
}

void MeshCollider::SetTriangles(const std::vector<Vector3>& corners) {
    vertices_.clear();
    // Seven corners keep six, two triangles.
    size_t whole = corners.size() / 3 * 3;
    for (size_t i = 0; i < whole; ++i)
        vertices_.insert(vertices_.end(), {corners[i].x, corners[i].y, corners[i].z});
    ShapeChanged();
}

ColliderShape MeshCollider::Shape(const Vector3& scale) const {
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Mesh;
    shape.center = center() * scale;
    shape.triangles = triangles();
    // Scale is baked into the corners, matching the centre above.
    for (Vector3& corner : shape.triangles) corner *= scale;
    return shape;
}

void MeshCollider::VisitFields(FieldVisitor& visitor) {
    Collider::VisitFields(visitor);
    visitor.Field("vertices", vertices_);
}

}  // namespace platform

PLATFORM_REGISTER_COMPONENT(platform::MeshCollider)
