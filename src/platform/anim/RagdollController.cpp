#include "platform/anim/RagdollController.h"

#include "platform/anim/Animator.h"
#include "platform/anim/RagdollBone.h"
#include "platform/anim/RagdollPoses.h"
#include "platform/app/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/GameObject.h"

#include <algorithm>
#include <limits>
#include <memory>

namespace platform {

namespace {

size_t Depth(const Transform& t) {
    size_t depth = 0;
    for (const Transform* p = t.parent(); p; p = p->parent()) ++depth;
    return depth;
}

// The first object named `name` below `top`, depth first, leaving out the subtree of `skip`.
Transform* FindBelow(Transform& top, const std::string& name, const Transform* skip) {
    for (Transform* child : top.children()) {
        if (child == skip) continue;
        if (child->name() == name) return child;
        if (Transform* found = FindBelow(*child, name, skip)) return found;
    }
    return nullptr;
}

// Whether two placements agree but for the rounding that putting a laid pose back leaves.
bool SamePlace(const Matrix4& a, const Matrix4& b) {
    for (int column = 0; column < 4; ++column)
        if (glm::any(glm::greaterThan(glm::abs(a[column] - b[column]), Vector4(1e-5f)))) return false;
    return true;
}

}  // namespace

void RagdollController::SetMode(RagdollMode mode) {
    mode_ = mode;
    Apply();
}

void RagdollController::SetState(RagdollState state) {
    state_ = state;
    Apply();
}

Rigidbody* RagdollController::BodyOf(std::string_view bone) const {
    for (const Bone& b : bones_)
        if (Transform* t = b.transform.get(); t && t->name() == bone) return b.body.get();
    return nullptr;
}

std::vector<Transform*> RagdollController::bones() const {
    std::vector<Transform*> found;
    for (const Bone& b : bones_)
        if (Transform* t = b.transform.get(); t && b.body) found.push_back(t);
    return found;
}

float RagdollController::LowestPoint() const {
    float lowest = std::numeric_limits<float>::infinity();
    for (Transform* child : transform()->children())
        for (const RagdollBone* entry : child->gameObject()->GetComponents<RagdollBone>())
            if (const Transform* bone = entry->bone.empty() ? nullptr : FindBone(entry->bone))
                lowest = std::min(lowest, entry->LowestPoint(*bone));
    return lowest;
}

void RagdollController::VisitFields(FieldVisitor& visitor) {
    Behaviour::VisitFields(visitor);
    visitor.Field("root", root);
    visitor.Field("mode", mode_);
    visitor.Field("state", state_);
    visitor.Field("drag", drag);
    visitor.Field("angularDrag", angularDrag);
}

void RagdollController::OnCreate() {
    Bind();
    Apply();
}

void RagdollController::OnEnable() { Apply(); }

void RagdollController::OnDisable() { Apply(); }

std::string RagdollController::Describe() const {
    std::string path = name();
    for (const Transform* p = transform()->parent(); p; p = p->parent()) path = p->name() + "/" + path;
    return "the ragdoll '" + path + "'";
}

Transform* RagdollController::FindBone(const std::string& name) const {
    Transform* top = root.get() ? root.get() : transform()->parent();
    return top ? FindBelow(*top, name, transform()) : nullptr;
}

void RagdollController::Bind() {
    bound_ = true;
    // A ragdoll on its own, as its template is, has no bones to bind.
    Transform* top = root.get() ? root.get() : transform()->parent();
    if (!top) return;
    animator_ = top->gameObject()->GetComponent<Animator>();

    struct Row {
        const RagdollBone* entry;
        Transform* bone;
        size_t depth;
    };
    std::vector<Row> rows;
    for (Transform* child : transform()->children()) {
        for (const RagdollBone* entry : child->gameObject()->GetComponents<RagdollBone>()) {
            // Written out only for a warning: a level binds thousands of rows.
            auto where = [&] { return Describe() + ": the bone row '" + child->name() + "'"; };
            Transform* bone = entry->bone.empty() ? nullptr : FindBone(entry->bone);
            if (!bone) {
                Log::Warning(where() + " names " +
                             (entry->bone.empty() ? "no bone" : "the bone '" + entry->bone + "'") +
                             ", which is not below '" + top->name() + "'; it is left out");
                continue;
            }
            if (std::any_of(rows.begin(), rows.end(), [&](const Row& r) { return r.bone == bone; })) {
                Log::Warning(where() + " names '" + entry->bone + "' a second time; it is left out");
                continue;
            }
            if (!entry->carried && !(entry->mass > 0)) {
                Log::Warning(where() + " gives '" + entry->bone + "' no mass; it is left out");
                continue;
            }
            rows.push_back({entry, bone, Depth(*bone)});
        }
    }
    // Parents first, so that each bone finds the body it is jointed to already made.
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.depth < b.depth; });
    bones_.reserve(rows.size());

    for (const Row& row : rows) {
        GameObject& go = *row.bone->gameObject();
        int parent = -1;
        for (Transform* up = row.bone->parent(); up && parent < 0 && up != top->parent(); up = up->parent())
            for (size_t i = 0; i < bones_.size(); ++i)
                if (bones_[i].transform.get() == up && bones_[i].body) parent = static_cast<int>(i);
        auto where = [&] { return Describe() + ": the bone '" + row.bone->name() + "'"; };
        Joint* joint = go.GetComponent<Joint>();
        if (row.entry->carried && parent < 0) {
            Log::Warning(where() + " is carried, but no bone above it has a body; it is left out");
            continue;
        }
        if (!row.entry->carried && parent >= 0 && !joint && row.entry->joint == RagdollJoint::None) {
            Log::Warning(where() + " has no joint to '" + bones_[parent].transform->name() +
                         "'; it is left out");
            continue;
        }
        if (!row.entry->carried && parent < 0 && row.entry->joint != RagdollJoint::None)
            Log::Warning(where() + " anchors the ragdoll and is held by no joint; its joint is ignored");

        Bone bone;
        bone.transform = row.bone;
        bone.parent = parent;
        bone.rest = {row.bone->localPosition(), row.bone->localRotation()};
        Collider* collider = go.GetComponent<Collider>();
        bone.collider = collider ? collider : row.entry->AddCollider(go);
        bone.collider->SetEnabled(false);
        if (row.entry->carried) {
            bones_.push_back(bone);
            continue;
        }
        Rigidbody* body = go.GetComponent<Rigidbody>();
        if (!body) {
            auto made = std::make_unique<Rigidbody>();
            made->SetMass(row.entry->mass);
            made->SetDrag(drag);
            made->SetAngularDrag(angularDrag);
            made->SetEnabled(false);
            body = static_cast<Rigidbody*>(go.AddComponent(std::move(made)));
        }
        if (parent >= 0 && !joint) joint = row.entry->AddJoint(go, *bones_[parent].body);
        if (parent >= 0 && !joint->connectedBody()) joint->SetConnectedBody(bones_[parent].body.get());
        bone.body = body;
        bone.joint = parent >= 0 ? joint : nullptr;
        // Bound parts wait, like made ones, until the controller puts them into the world.
        body->SetEnabled(false);
        if (bone.joint) bone.joint->SetEnabled(false);
        bones_.push_back(bone);
    }
}

void RagdollController::Apply() {
    if (!bound_) return;
    SwitchAnimator();
    if (!isActiveAndEnabled() || mode_ == RagdollMode::Off || bones_.empty()) {
        LeaveWorld();
        return;
    }
    if (inWorld_) SetKinematic(state_ == RagdollState::Alive);
    else EnterWorld();
    if (isLimp()) {
        RagdollPoses::Current().Add(*this);
    } else {
        RagdollPoses::Current().Remove(*this);
        stillFor_ = 0;
        settling_ = false;
    }
}

void RagdollController::EnterWorld() {
    // Joints form as the bodies lie when they join: the jointed bones go to their resting pose for that
    // moment, and back to the pose they had.
    std::vector<Local> now;
    for (Bone& b : bones_) {
        Transform* t = b.transform.get();
        now.push_back(t ? Local{t->localPosition(), t->localRotation()} : Local{});
        if (t && b.joint) {
            t->SetLocalPosition(b.rest.position);
            t->SetLocalRotation(b.rest.rotation);
        }
    }
    for (Bone& b : bones_)
        if (Rigidbody* body = b.body.get()) body->SetEnabled(true);
    for (Bone& b : bones_)
        if (Collider* collider = b.collider.get()) collider->SetEnabled(true);
    for (Bone& b : bones_)
        if (Joint* joint = b.joint.get()) joint->SetEnabled(true);
    // A query makes the world take in what joined, joints included, while the bones rest.
    for (Bone& b : bones_)
        if (Rigidbody* body = b.body.get()) {
            body->worldCenterOfMass();
            break;
        }
    for (size_t i = 0; i < bones_.size(); ++i)
        if (Transform* t = bones_[i].transform.get()) {
            t->SetLocalPosition(now[i].position);
            t->SetLocalRotation(now[i].rotation);
        }
    // Until they have two steps of their own to draw between, the bones are drawn as they are.
    for (Bone& b : bones_) b.heldSteps = 2;
    inWorld_ = true;
    SetKinematic(state_ == RagdollState::Alive);
}

void RagdollController::LeaveWorld() {
    if (!inWorld_) return;
    inWorld_ = false;
    if (RagdollPoses* poses = RagdollPoses::Find()) {
        poses->Remove(*this);
        RestoreSteppedPose();
    }
    for (auto b = bones_.rbegin(); b != bones_.rend(); ++b) {
        for (Component* part :
             {static_cast<Component*>(b->joint.get()), static_cast<Component*>(b->collider.get()),
              static_cast<Component*>(b->body.get())})
            if (part) part->SetEnabled(false);
    }
}

void RagdollController::SetKinematic(bool kinematic) {
    for (Bone& b : bones_) {
        Rigidbody* body = b.body.get();
        if (!body || body->isKinematic() == kinematic) continue;
        if (kinematic) {
            body->SetIsKinematic(true);
            continue;
        }
        // Going limp keeps the motion the bone had. A kinematic body keeps no steps of its own to draw
        // between: the bone is drawn as it is until it has two.
        Vector3 velocity = body->velocity();
        Vector3 spin = body->angularVelocity();
        body->SetIsKinematic(false);
        body->SetVelocity(velocity);
        body->SetAngularVelocity(spin);
        b.heldSteps = 2;
    }
}

void RagdollController::SwitchAnimator() {
    Animator* animator = animator_.get();
    if (!animator) return;
    bool limp = mode_ == RagdollMode::Active && state_ == RagdollState::Dead;
    if (limp && animator->enabled()) {
        animator->SetEnabled(false);
        animatorSwitchedOff_ = true;
    } else if (!limp && animatorSwitchedOff_) {
        animator->SetEnabled(true);
        animatorSwitchedOff_ = false;
    }
}

void RagdollController::AfterStep(float seconds) {
    bool awake = false, moved = false;
    for (Bone& b : bones_) {
        Transform* t = b.transform.get();
        if (!t) continue;
        b.stepped = {t->localPosition(), t->localRotation()};
        b.steppedWorld = t->localToWorldMatrix();
        b.laid = false;
        b.heldSteps = std::max(b.heldSteps - 1, 0);
        Rigidbody* body = b.body.get();
        if (!body || body->isKinematic() || body->IsSleeping()) continue;
        awake = true;
        moved = moved || glm::length(t->position() - b.still.position) > RagdollPoses::RestDrift ||
                math::Angle(t->rotation(), b.still.rotation) > RagdollPoses::RestTurn;
    }
    // The solver leaves a resting chain of bodies trembling a little longer than the world waits before it
    // puts bodies to sleep; bones that stay within a few centimetres and degrees for a while are at rest.
    if (moved) {
        for (Bone& b : bones_)
            if (Transform* t = b.transform.get()) b.still = {t->position(), t->rotation()};
        stillFor_ = 0;
        settling_ = false;
        return;
    }
    if (!awake) return;
    bool restedBefore = stillFor_ >= RagdollPoses::RestSeconds;
    stillFor_ += seconds;
    if (stillFor_ < RagdollPoses::RestSeconds) return;
    if (!restedBefore) {
        // First the bones go back to their lengths, before the next step; then the body sleeps as it lies.
        settling_ = true;
        return;
    }
    // Asleep already once and woken by a touch that did not move it (a neighbour in a pile still
    // settling): back to sleep.
    settling_ = false;
    for (Bone& b : bones_)
        if (Rigidbody* body = b.body.get(); body && !body->isKinematic()) body->Sleep();
}

void RagdollController::LayDrawnPose() {
    // Bones that move, or that the solver let drift from their joint, are laid, unless something moved
    // them since the step: a move made by the game wins. All are picked before any is laid, as laying a
    // bone moves those below it.
    for (Bone& b : bones_) {
        Transform* t = b.transform.get();
        Rigidbody* body = b.body.get();
        b.laid =
            t && body && b.heldSteps == 0 && !body->isKinematic() && !body->IsSleeping() &&
            SamePlace(t->localToWorldMatrix(), b.steppedWorld) &&
            (glm::length(body->velocity()) > RagdollPoses::DrawnSpeed ||
             glm::length(body->angularVelocity()) > RagdollPoses::DrawnSpin ||
             (b.joint && glm::length(b.stepped.position - b.rest.position) > RagdollPoses::DrawnStretch));
    }
    for (Bone& b : bones_) {
        if (!b.laid) continue;
        Transform& t = *b.transform;
        Pose pose = b.body->InterpolatedPose();
        if (b.parent >= 0) {
            // Jointed bones keep their resting distance from the bone above, whatever the solver allowed.
            t.SetLocalPosition(b.rest.position);
            t.SetLocalRotation(glm::normalize(glm::inverse(t.parent()->rotation()) * pose.rotation));
        } else {
            t.SetPositionAndRotation(pose.position, pose.rotation);
        }
        b.drawn = {t.localPosition(), t.localRotation()};
    }
}

void RagdollController::RestoreSteppedPose() {
    // Bones pulled apart further than the solver should allow go back at once; a body about to sleep
    // gets every bone back at its length.
    float stretchAllowed = settling_ ? 0.0f : RagdollPoses::StretchAllowed;
    bool putBack = false;
    for (Bone& b : bones_) {
        Transform* t = b.transform.get();
        if (!t) continue;
        // A bone moved after it was drawn keeps that move, and is drawn there until the next step.
        Local now{t->localPosition(), t->localRotation()};
        if (now != (b.laid ? b.drawn : b.stepped)) {
            b.laid = false;
            b.heldSteps = std::max(b.heldSteps, 1);
            continue;
        }
        if (b.laid) {
            b.laid = false;
            t->SetLocalPosition(b.stepped.position);
            t->SetLocalRotation(b.stepped.rotation);
        }
        Rigidbody* body = b.body.get();
        // Moving a sleeping body would wake it: it lies as it fell asleep.
        if (!b.joint || !body || body->isKinematic() || body->IsSleeping()) continue;
        if (glm::length(t->localPosition() - b.rest.position) > stretchAllowed + 1e-5f) {
            t->SetLocalPosition(b.rest.position);
            putBack = true;
        }
    }
    // The bones put back, and those below them, start the next step from here, and are drawn from here
    // should the frame have no step.
    if (!putBack) return;
    for (Bone& b : bones_)
        if (Transform* t = b.transform.get(); t && b.heldSteps == 0) {
            b.stepped = {t->localPosition(), t->localRotation()};
            b.steppedWorld = t->localToWorldMatrix();
        }
}

}  // namespace platform

PLATFORM_REGISTER_COMPONENT(platform::RagdollController)
