/*
 * Turns the radius and centre into a sphere shape for a given scale, and reports a changed radius
 * through ShapeChanged.
 */
#include "platform/physics/SphereCollider.h"

#include "platform/scene/ComponentRegistry.h"

#include <algorithm>
#include <cmath>

namespace platform {

void SphereCollider::SetRadius(float radius) {
    radius_ = radius;
    ShapeChanged();
}

ColliderShape SphereCollider::Shape(const Vector3& scale) const {
    Vector3 s = glm::abs(scale);
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Sphere;
    shape.center = center() * scale;
    // The radius ignores signs, while the centre above is mirrored by a negative scale: 0.5 under
    // (1, -3, 2) gives 1.5.
    shape.radius = std::abs(radius_) * std::max({s.x, s.y, s.z});
    return shape;
}

void SphereCollider::VisitFields(FieldVisitor& visitor) {
    Collider::VisitFields(visitor);
    visitor.Field("radius", radius_);
}

}  // namespace platform

PLATFORM_REGISTER_COMPONENT(platform::SphereCollider)
