#pragma once
// One collider that a ray met.

#include "platform/math/Math.h"
#include "platform/scene/Ref.h"

namespace platform {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct RaycastHit {
    Ref<Collider> collider;
    Vector3 point{0, 0, 0};
    Vector3 normal{0, 0, 0};  // of the surface hit, unit length
    float distance = 0;       // from the ray's origin to the point

    GameObject* gameObject() const;
    Transform* transform() const;
    Rigidbody* rigidbody() const;
};

}  // namespace platform
