/*
 * Turns a capsule's radius, height and axis into a scaled ColliderShape. The setters store what
 * they are given and report the change; negative sizes and axes outside 0 to 2 are corrected only
 * in Shape.
 */
#include "platform/physics/CapsuleCollider.h"

#include "platform/scene/ComponentRegistry.h"

#include <algorithm>
#include <cmath>

namespace platform {

void CapsuleCollider::SetRadius(float radius) {
    radius_ = radius;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    height_ = height;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
    direction_ = axis;
    ShapeChanged();
}

ColliderShape CapsuleCollider::Shape(const Vector3& scale) const {
    int axis = std::clamp(direction_, 0, 2);
    Vector3 s = glm::abs(scale);
    float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Capsule;
    shape.center = center() * scale;
    shape.axis = axis;
    shape.radius = std::abs(radius_) * across;
    // With radius 0.5, height 2, axis y and scale (3, 1, 1), the radius becomes 1.5 and the height
    // max(2, 3) = 3, a plain sphere.
    shape.height = std::max(std::abs(height_) * s[axis], 2 * shape.radius);
    return shape;
}

void CapsuleCollider::VisitFields(FieldVisitor& visitor) {
    Collider::VisitFields(visitor);
    visitor.Field("radius", radius_);
    visitor.Field("height", height_);
    visitor.Field("direction", direction_);
}

}  // namespace platform

PLATFORM_REGISTER_COMPONENT(platform::CapsuleCollider)
