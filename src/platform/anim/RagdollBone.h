#pragma once
// One row of a ragdoll's bone table: which bone gets a body, the collider that gives it its shape, its mass,
// and the joint that holds it to the nearest bone above it that has a body. Rows sit on the children of the
// object that carries the RagdollController, any number on one child (a template keeps apart only the rows
// its users override); the controller builds the parts a bone does not have yet.
//
// Sizes and axes are in the bone's own space. A bone's origin is its joint, so joints are anchored there.

#include "platform/scene/Component.h"

#include <string>

namespace platform {

class Collider;
class GameObject;
class Joint;
class Rigidbody;
class Transform;

enum class RagdollShape { Capsule, Box, Sphere };
enum class RagdollJoint { None, Hinge, ConeTwist };

}  // namespace platform

PLATFORM_ENUM_NAMES(platform::RagdollShape, "Capsule", "Box", "Sphere")
PLATFORM_ENUM_NAMES(platform::RagdollJoint, "None", "Hinge", "ConeTwist")

namespace platform {

class RagdollBone final : public Component {
    PLATFORM_COMPONENT(RagdollBone)

public:
    std::string bone;  // the bone object's name, searched below the controller's root
    float mass = 1;
    // A carried bone has no body of its own: its collider is a part of the body of the bone above it, and
    // it moves rigidly with that bone. Small end bones (hands, feet) are steadier that way.
    bool carried = false;

    RagdollShape shape = RagdollShape::Capsule;
    Vector3 center{0, 0, 0};
    float radius = 0.05f;            // capsule, sphere
    float height = 0.3f;             // capsule, caps included
    int direction = 1;               // capsule axis: 0 x, 1 y, 2 z
    Vector3 size{0.1f, 0.1f, 0.1f};  // box

    // None only for the bone that anchors the ragdoll; every bone below it needs a joint. A hinge's angle
    // is its own bone's turn about `axis`, against the bone above.
    RagdollJoint joint = RagdollJoint::None;
    Vector3 axis{1, 0, 0};       // hinge line, or the cone's twist axis
    Vector3 swingAxis{0, 0, 1};  // cone
    float minAngle = -45;        // hinge
    float maxAngle = 45;
    float swingSpan1 = 30;  // cone, towards swingAxis
    float swingSpan2 = 30;  // cone, across it
    float twistSpan = 15;   // cone

    // The world height of the lowest point of this row's shape on the bone `on`, placed as it is now.
    float LowestPoint(const Transform& on) const;
    // Adds this row's collider, left off, to `target`.
    Collider* AddCollider(GameObject& target) const;
    // Adds this row's joint to `target`, left off, held to `parent` at the target's origin; null for None.
    Joint* AddJoint(GameObject& target, Rigidbody& parent) const;

    void VisitFields(FieldVisitor& visitor) override;
};

}  // namespace platform
