/*
 * Keeps a tree of transforms whose local position, rotation and scale are the source, with the
 * world matrix and rotation cached from them. Setters write local values and mark the subtree
 * stale; world readers call Refresh, which recomputes what is stale on demand. World-space setters
 * first convert into the parent's space. Changes of parent or order go through Detach and then
 * AttachTo, which together keep parent_, the parent's children_ and the scene's root list in
 * agreement.
 */
#include "platform/scene/Transform.h"

#include "platform/app/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/World.h"

#include <algorithm>

namespace platform {

// Depends on Refresh bringing the ancestors up to date before the transform itself: a fresh
// transform then has fresh ancestors, and nothing below a stale one can be fresh. Clearing stale_
// without refreshing the parent would break this and leave old world values in use.
void Transform::MarkStale() {
    // A stale transform's subtree is stale already, so the walk stops there.
    if (stale_) return;
    stale_ = true;
    for (Transform* child : children_) child->MarkStale();
}

// Climbs to the nearest fresh ancestor, then computes downwards as the calls return. With no
// rotation and unit scale, a parent at x = 10 and a local x of 2 give a world x of 12.
void Transform::Refresh() const {
    if (!stale_) return;
    Matrix4 local = math::TRS(localPosition_, localRotation_, localScale_);
    if (parent_) {
        parent_->Refresh();
        localToWorld_ = parent_->localToWorld_ * local;
        // Normalized at each level so that rounding errors do not build up along a deep chain.
        worldRotation_ = glm::normalize(parent_->worldRotation_ * localRotation_);
    } else {
        localToWorld_ = local;
        worldRotation_ = localRotation_;
    }
    stale_ = false;
}

// The reference points into the cache, so its contents change with a later refresh; copy the
// matrix to keep a value across a move.
const Matrix4& Transform::localToWorldMatrix() const {
    Refresh();
    return localToWorld_;
}

// Inverted anew on each call; keep the result when converting many points.
Matrix4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

// The fourth column of the matrix holds the translation.
Vector3 Transform::position() const { return Vector3(localToWorldMatrix()[3]); }

Vector3 Transform::LocalPositionOf(const Vector3& position) const {
    return parent_ ? parent_->InverseTransformPoint(position) : position;
}

// World rotation is parent times local, so local is the parent's inverse times world: under a
// parent turned 90 degrees about y, a wanted 120 about y becomes 30.
Quaternion Transform::LocalRotationOf(const Quaternion& rotation) const {
    return parent_ ? glm::inverse(parent_->rotation()) * rotation : rotation;
}

void Transform::SetPosition(const Vector3& position) { SetLocalPosition(LocalPositionOf(position)); }

void Transform::SetLocalPosition(const Vector3& position) {
    localPosition_ = position;
    MarkStale();
}

Quaternion Transform::rotation() const {
    Refresh();
    return worldRotation_;
}

void Transform::SetRotation(const Quaternion& rotation) { SetLocalRotation(LocalRotationOf(rotation)); }

void Transform::SetLocalRotation(const Quaternion& rotation) {
    localRotation_ = glm::normalize(rotation);
    MarkStale();
}

void Transform::SetLocalScale(const Vector3& scale) {
    localScale_ = scale;
    MarkStale();
}

// A column of the matrix is an axis after scaling and rotation. With scale (2, 1, 1) and a quarter
// turn about y, the first column has length 2 along z; undoing the turn gives (2, 0, 0), so x
// reads 2. A negative scale keeps its sign, which column lengths would lose. Skew from ancestors
// is dropped, so the result is then approximate.
Vector3 Transform::lossyScale() const {
    const Matrix4& m = localToWorldMatrix();
    Quaternion inverse = glm::inverse(rotation());
    // Remove the world rotation from each scaled axis and read the diagonal.
    return {(inverse * Vector3(m[0])).x, (inverse * Vector3(m[1])).y, (inverse * Vector3(m[2])).z};
}

void Transform::SetPositionAndRotation(const Vector3& position, const Quaternion& rotation) {
    // The subtree marked once: the physics writes every moving body's pose this way after each step.
    localPosition_ = LocalPositionOf(position);
    // The conversion reads the parent alone, so the local position already written above does not
    // affect it.
    localRotation_ = glm::normalize(LocalRotationOf(rotation));
    MarkStale();
}

void Transform::Translate(const Vector3& offset, Space relativeTo) {
    // Self turns the offset but does not scale it: an offset of length 3 moves the object 3 world
    // units whatever its scale.
    SetPosition(position() + (relativeTo == Space::Self ? TransformDirection(offset) : offset));
}

void Transform::Rotate(const Vector3& eulerDegrees, Space relativeTo) {
    Quaternion turn = math::Euler(eulerDegrees);
    // Order decides the axes: a turn multiplied on the right is about the object's own axes, one
    // on the left about the world's.
    if (relativeTo == Space::Self)
        SetLocalRotation(localRotation_ * turn);
    else
        SetRotation(turn * rotation());
}

void Transform::LookAt(const Vector3& worldPoint, const Vector3& worldUp) {
    Vector3 direction = worldPoint - position();
    // A point at the object's own position gives no direction, so the rotation is left as it is.
    if (glm::length(direction) < 1e-6f) return;
    SetRotation(math::LookRotation(direction, worldUp));
}

Vector3 Transform::TransformPoint(const Vector3& point) const {
    return math::TransformPoint(localToWorldMatrix(), point);
}

Vector3 Transform::InverseTransformPoint(const Vector3& point) const {
    return math::TransformPoint(worldToLocalMatrix(), point);
}

Vector3 Transform::TransformDirection(const Vector3& direction) const { return rotation() * direction; }

Vector3 Transform::InverseTransformDirection(const Vector3& direction) const {
    return glm::inverse(rotation()) * direction;
}

// A transform counts as a child of itself, which lets SetParent refuse an object as its own parent
// with the same test. A null ancestor gives false.
bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == ancestor) return true;
    return false;
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

// Leaves the object in neither a child list nor the root list until AttachTo runs. parent_ is
// cleared last because it decides which list to erase from.
void Transform::Detach() {
    std::vector<GameObject*>* siblings = nullptr;
    if (parent_) {
        std::erase(parent_->children_, this);
    } else if (Scene* scene = gameObject()->scene()) {
        siblings = &scene->roots_;
        std::erase(*siblings, gameObject());
    }
    parent_ = nullptr;
}

// An index past the end is clamped, so 5 among three siblings becomes 3 and SIZE_MAX appends.
// Local values are untouched, so the world placement follows the new parent.
void Transform::AttachTo(Transform* parent, size_t siblingIndex) {
    parent_ = parent;
    if (parent) {
        auto& siblings = parent->children_;
        siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(std::min(siblingIndex, siblings.size())), this);
    } else if (Scene* scene = gameObject()->scene()) {
        auto& roots = scene->roots_;
        roots.insert(roots.begin() + static_cast<std::ptrdiff_t>(std::min(siblingIndex, roots.size())), gameObject());
    }
    stale_ = false;  // force the walk below to reach the whole subtree
    MarkStale();
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    if (!gameObject()->IsAlive() || (parent && !parent->gameObject()->IsAlive())) {
        Log::Warning("SetParent with a destroyed object is ignored ('" + name() + "')");
        return;
    }
    // A cycle would make the walks up through parent_ run forever.
    if (parent && parent->IsChildOf(this)) {
        Log::Warning("cannot make '" + name() + "' a child of its own descendant '" + parent->name() + "'");
        return;
    }
    if (parent && parent->gameObject()->scene() != gameObject()->scene()) {
        Log::Warning("cannot make '" + name() + "' a child of '" + parent->name() + "' in another scene");
        return;
    }
    // Read before Detach, while the old parent still defines the world placement.
    Vector3 worldPosition = position();
    Quaternion worldRotation = rotation();
    Vector3 worldScale = lossyScale();
    Detach();
    AttachTo(parent, SIZE_MAX);
    if (worldPositionStays) SetWorldPlacement(worldPosition, worldRotation, worldScale);
    // Called last, when both the links and the placement are final.
    World::Current().OnHierarchyChanged(*gameObject());
}

// Scale is divided by the parent's: a world scale of 6 under a parent of 2 becomes 3 locally. For
// a parent axis that is almost zero the divisor is 1, which avoids an infinite scale.
void Transform::SetWorldPlacement(const Vector3& position, const Quaternion& rotation, const Vector3& scale) {
    SetRotation(rotation);
    SetPosition(position);
    if (parent_) {
        Vector3 parentScale = parent_->lossyScale();
        auto safe = [](float s) { return std::abs(s) < 1e-12f ? 1.0f : s; };
        SetLocalScale(scale / Vector3(safe(parentScale.x), safe(parentScale.y), safe(parentScale.z)));
    } else {
        SetLocalScale(scale);
    }
}

void Transform::SetAsLastSibling() { SetSiblingIndex(SIZE_MAX); }

size_t Transform::GetSiblingIndex() const {
    const GameObject* self = gameObject();
    if (parent_) return static_cast<size_t>(std::find(parent_->children_.begin(), parent_->children_.end(), this) -
                                            parent_->children_.begin());
    if (Scene* scene = self->scene()) {
        const auto& roots = scene->roots();
        return static_cast<size_t>(std::find(roots.begin(), roots.end(), self) - roots.begin());
    }
    return 0;
}

// The index counts positions after removal: in A, B, C, moving A to 1 gives B, A, C. The parent is
// saved first because Detach clears it.
void Transform::SetSiblingIndex(size_t index) {
    Transform* parent = parent_;
    Detach();
    AttachTo(parent, index);
}

// Matches one level per step: "Arm/Hand" looks for Arm among the direct children, then for Hand
// among Arm's. The first living match is taken with no going back, so a second Arm that holds the
// Hand is not tried. A missing step sets `current` to null and ends the loop.
Transform* Transform::Find(std::string_view name) const {
    const Transform* current = this;
    while (current) {
        size_t slash = name.find('/');
        std::string_view step = name.substr(0, slash);
        Transform* next = nullptr;
        for (Transform* child : current->children_) {
            // Children destroyed earlier in the frame are already gone for lookups.
            if (child->gameObject()->IsAlive() && child->name() == step) {
                next = child;
                break;
            }
        }
        if (slash == std::string_view::npos) return next;
        current = next;
        name.remove_prefix(slash + 1);
    }
    return nullptr;
}

void Transform::VisitFields(FieldVisitor& visitor) {
    visitor.Field("localPosition", localPosition_);
    visitor.Field("localRotation", localRotation_);
    visitor.Field("localScale", localScale_);
    // The visitor gets the fields by reference and may have written them, so the cached world
    // values are dropped after each visit.
    MarkStale();
}

}  // namespace platform
