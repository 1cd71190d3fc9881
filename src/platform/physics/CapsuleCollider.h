#pragma once
// A capsule collider: a cylinder with half-sphere caps, `height` from end to end (caps included) along
// the object's axis `direction` (0 x, 1 y, 2 z), `radius` across it, around `center`.

#include "platform/physics/Collider.h"

namespace platform {

class CapsuleCollider : public Collider {
    PLATFORM_COMPONENT(CapsuleCollider)

public:
    float radius() const { return radius_; }
    void SetRadius(float radius);
    float height() const { return height_; }
    void SetHeight(float height);
    int direction() const { return direction_; }
    void SetDirection(int axis);

    // The axis scale stretches the height, the larger of the other two the radius; a capsule is never
    // shorter than its two caps.
    ColliderShape Shape(const Vector3& scale) const override;
    void VisitFields(FieldVisitor& visitor) override;

private:
    float radius_ = 0.5f;
    float height_ = 2;
    int direction_ = 1;
};

}  // namespace platform
