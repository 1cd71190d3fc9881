#pragma once
// A box collider: `size` along the object's own axes, around `center`.

#include "platform/physics/Collider.h"

namespace platform {

class BoxCollider : public Collider {
    PLATFORM_COMPONENT(BoxCollider)

public:
    const Vector3& size() const { return size_; }
    void SetSize(const Vector3& size);

    ColliderShape Shape(const Vector3& scale) const override;
    void VisitFields(FieldVisitor& visitor) override;

private:
    Vector3 size_{1, 1, 1};
};

}  // namespace platform
