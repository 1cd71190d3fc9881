#pragma once
// What a behaviour hears when its collider starts touching another solid collider.

#include "platform/math/Math.h"
#include "platform/scene/Ref.h"

#include <vector>

namespace platform {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct ContactPoint {
    Vector3 point{0, 0, 0};
    Vector3 normal{0, 1, 0};  // unit length, pointing out of the other collider
    float separation = 0;     // negative while the two overlap
};

struct Collision {
    Ref<Collider> collider;    // the other collider
    Ref<Rigidbody> rigidbody;  // the other collider's rigid body; null when it is static
    // This side's velocity minus the other's, as they met.
    Vector3 relativeVelocity{0, 0, 0};
    std::vector<ContactPoint> contacts;

    // The other collider's object and transform.
    GameObject* gameObject() const;
    Transform* transform() const;
    size_t contactCount() const { return contacts.size(); }
    const ContactPoint& GetContact(size_t index) const { return contacts.at(index); }
};

}  // namespace platform
