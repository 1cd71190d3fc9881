/*
 * Turns one row of ragdoll settings into physics parts on a bone's object and measures how low the
 * row's shape reaches in the world. RagdollController calls AddCollider and AddJoint while it
 * binds, for parts the bone lacks, and enables them later when the ragdoll enters the world.
 * LowestPoint works from the row and a transform alone, so it needs no collider to have been made.
 */
#include "platform/anim/RagdollBone.h"

#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace platform {

namespace {

// Attaches `part` switched off: the controller decides when it joins the world.
template <class T> T* AddSwitchedOff(GameObject& target, std::unique_ptr<T> part) {
    // Disabled before it is added, so the object does not hold it enabled even for a moment.
    // Ownership passes on in the move, and the caller gets a plain pointer.
    part->SetEnabled(false);
    return static_cast<T*>(target.AddComponent(std::move(part)));
}

}  // namespace

float RagdollBone::LowestPoint(const Transform& on) const {
    const Matrix4& world = on.localToWorldMatrix();
    // The 1 makes the center a point, so the bone's position counts; the half-axes below use 0 and
    // take only rotation and scale.
    float middle = (world * Vector4(center, 1)).y;
    // How far a half-axis of the bone's own space reaches down in the world.
    auto reach = [&](const Vector3& halfAxis) { return std::abs((world * Vector4(halfAxis, 0)).y); };
    // A round shape grows with the bone's largest scale, as its collider does.
    float rounded = radius * std::max({glm::length(Vector3(world[0])), glm::length(Vector3(world[1])),
                                       glm::length(Vector3(world[2]))});
    switch (shape) {
    case RagdollShape::Capsule: {
        Vector3 along{0, 0, 0};
        // Half the distance between the cap centers: height 0.3 and radius 0.05 give 0.1, and the
        // cap's own radius is subtracted in the return. A height below two radii gives 0, which
        // leaves a sphere. The clamp keeps the index within the vector.
        along[std::clamp(direction, 0, 2)] = std::max(height * 0.5f - radius, 0.0f);
        return middle - reach(along) - rounded;
    }
    case RagdollShape::Box:
        // The lowest corner lies below the middle by the sum of the three reaches. A unit cube
        // turned 45 degrees about z reaches 0.354 + 0.354 + 0, so about 0.707 down.
        return middle - reach({size.x * 0.5f, 0, 0}) - reach({0, size.y * 0.5f, 0}) - reach({0, 0, size.z * 0.5f});
    case RagdollShape::Sphere:
        return middle - rounded;
    }
    return middle;
}

Collider* RagdollBone::AddCollider(GameObject& target) const {
    std::unique_ptr<Collider> made;
    switch (shape) {
    case RagdollShape::Capsule: {
        auto capsule = std::make_unique<CapsuleCollider>();
        capsule->SetRadius(radius);
        capsule->SetHeight(height);
        capsule->SetDirection(direction);
        made = std::move(capsule);
        break;
    }
    case RagdollShape::Box: {
        auto box = std::make_unique<BoxCollider>();
        box->SetSize(size);
        made = std::move(box);
        break;
    }
    case RagdollShape::Sphere: {
        auto sphere = std::make_unique<SphereCollider>();
        sphere->SetRadius(radius);
        made = std::move(sphere);
        break;
    }
    }
    // The center is common to the three shapes, so it is set once through the base class.
    made->SetCenter(center);
    return AddSwitchedOff(target, std::move(made));
}

Joint* RagdollBone::AddJoint(GameObject& target, Rigidbody& parent) const {
    std::unique_ptr<Joint> made;
    if (joint == RagdollJoint::Hinge) {
        auto hinge = std::make_unique<HingeJoint>();
        hinge->useLimits = true;
        hinge->minAngle = minAngle;
        hinge->maxAngle = maxAngle;
        made = std::move(hinge);
    } else if (joint == RagdollJoint::ConeTwist) {
        auto cone = std::make_unique<ConeTwistJoint>();
        cone->swingAxis = swingAxis;
        cone->swingSpan1 = swingSpan1;
        cone->swingSpan2 = swingSpan2;
        cone->twistSpan = twistSpan;
        made = std::move(cone);
    } else {
        // Bind leaves out a row of kind None below a bone with a body unless the bone already has
        // a joint, so it does not run into this null.
        return nullptr;
    }
    made->SetAxis(axis);
    // The parent's body must exist by now, which Bind ensures by handling bones in order of depth.
    made->SetConnectedBody(&parent);
    return AddSwitchedOff(target, std::move(made));
}

// Fields of every shape and joint kind are visited whatever the row has chosen, so values of the
// kinds not in use pass through as well.
void RagdollBone::VisitFields(FieldVisitor& visitor) {
    Component::VisitFields(visitor);
    visitor.Field("bone", bone);
    visitor.Field("mass", mass);
    visitor.Field("carried", carried);
    visitor.Field("shape", shape);
    visitor.Field("center", center);
    visitor.Field("radius", radius);
    visitor.Field("height", height);
    visitor.Field("direction", direction);
    visitor.Field("size", size);
    visitor.Field("joint", joint);
    visitor.Field("axis", axis);
    visitor.Field("swingAxis", swingAxis);
    visitor.Field("minAngle", minAngle);
    visitor.Field("maxAngle", maxAngle);
    visitor.Field("swingSpan1", swingSpan1);
    visitor.Field("swingSpan2", swingSpan2);
    visitor.Field("twistSpan", twistSpan);
}

}  // namespace platform

PLATFORM_REGISTER_COMPONENT(platform::RagdollBone)
