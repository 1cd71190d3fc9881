#pragma once
// A sphere collider of `radius` around `center`; a non-uniform scale takes its largest axis.

#include "platform/physics/Collider.h"

namespace platform {

class SphereCollider : public Collider {
    PLATFORM_COMPONENT(SphereCollider)

public:
    float radius() const { return radius_; }
    void SetRadius(float radius);

    ColliderShape Shape(const Vector3& scale) const override;
    void VisitFields(FieldVisitor& visitor) override;

private:
    float radius_ = 0.5f;
};

}  // namespace platform
