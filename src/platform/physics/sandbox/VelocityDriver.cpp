/*
 * Blends the body's horizontal velocity towards a target at each physics step, and on a collision
 * may mirror that target, which the following steps then steer to.
 */
#include "platform/physics/sandbox/VelocityDriver.h"

#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/GameObject.h"

namespace platform {

void VelocityDriver::VisitFields(FieldVisitor& visitor) {
    Behaviour::VisitFields(visitor);
    visitor.Field("targetVelocity", targetVelocity);
    visitor.Field("rate", rate);
    visitor.Field("bounce", bounce);
}

void VelocityDriver::FixedUpdate() {
    auto* body = GetComponent<Rigidbody>();
    if (!body) return;
    Vector3 v = body->velocity();
    // With a rate of 0.35 and a target of 8, a body at rest goes to 2.8, then to 4.62.
    v.x += rate * (targetVelocity.x - v.x);
    v.z += rate * (targetVelocity.z - v.z);
    body->SetVelocity(v);
}

void VelocityDriver::OnCollisionEnter(const Collision& collision) {
    if (!bounce || collision.contacts.empty()) return;
    Vector3 n = collision.contacts[0].normal;
    n.y = 0;
    if (glm::length(n) < 1e-3f) return;  // the floor
    n = glm::normalize(n);
    // Only a surface we are heading into turns us.
    if (glm::dot(targetVelocity, n) >= 0) return;
    // The reflection needs the unit normal made above: a target of (0, 0, 8) against (0, 0, -1)
    // becomes (0, 0, -8).
    targetVelocity -= 2 * glm::dot(targetVelocity, n) * n;
}

}  // namespace platform

PLATFORM_REGISTER_COMPONENT(platform::VelocityDriver)
