/*
 * Turns a box's size and centre into the scaled shape the physics world builds from, and announces
 * size changes through ShapeChanged.
 */
#include "platform/physics/BoxCollider.h"

#include "platform/scene/ComponentRegistry.h"

namespace platform {

void BoxCollider::SetSize(const Vector3& size) {
    size_ = size;
    ShapeChanged();
}

ColliderShape BoxCollider::Shape(const Vector3& scale) const {
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Box;
    shape.center = center() * scale;
    // A mirrored scale still gives positive extents: size 2 at scale -3 gives 3.
    shape.halfExtents = glm::abs(size_ * scale) * 0.5f;
    return shape;
}

void BoxCollider::VisitFields(FieldVisitor& visitor) {
    Collider::VisitFields(visitor);
    visitor.Field("size", size_);
}

}  // namespace platform

PLATFORM_REGISTER_COMPONENT(platform::BoxCollider)
