/*
 * Computes element rectangles from anchors, pivot and size, and keeps them in step with the
 * transform's local position in both directions. Layout and the setters first adopt a position
 * moved from outside, then write the placement back where needed, and finally hand the new
 * rectangle down to the children. `applied_` remembers the last placement and is what tells an
 * outside write from an own one. Layout passes rectangles downwards, while `rect()` climbs the
 * parents to get a current answer.
 */
#include "platform/ui/RectTransform.h"

#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"

#include <cmath>
#include <typeinfo>

namespace platform {

PLATFORM_REGISTER_COMPONENT(RectTransform)

namespace {

Handle ParentOf(const Transform& transform) {
    return transform.parent() ? transform.parent()->handle() : Handle{};
}

}  // namespace

RectTransform* RectTransformOf(const GameObject& object) {
    // The class is final: its type is the exact type, compared without walking class hierarchies.
    for (const auto& component : object.components()) {
        const Component& candidate = *component;
        // A listed component that is no longer alive is passed over, so a live one further on is
        // still found.
        if (typeid(candidate) == typeid(RectTransform) && candidate.IsAlive())
            return static_cast<RectTransform*>(component.get());
    }
    return nullptr;
}

// In a parent 800 wide, anchors 0 and 1 with a `sizeDelta_` of -20 give a width of 780, and a
// pivot of 0.5 puts the left edge at -390. The origin of the result is the pivot, not a corner.
Rect RectTransform::RectIn(const Rect& parentRect) const {
    Vector2 size = parentRect.size * (anchorMax_ - anchorMin_) + sizeDelta_;
    return {-pivot_ * size, size};
}

// Recurses through `rect()` up to the first ancestor without a rectangle, so the cost grows with
// depth.
Rect RectTransform::ParentRect() const {
    Transform* parent = transform()->parent();
    RectTransform* parentRect = parent ? RectTransformOf(*parent->gameObject()) : nullptr;
    return parentRect ? parentRect->rect() : Rect{};
}

Rect RectTransform::rect() const { return RectIn(ParentRect()); }

// The pivot picks the spot between the anchors. With a parent from -400 to 400, anchors 0.25 and
// 0.75 and a pivot of 0, the result is -200; a pivot of 0.5 gives 0.
Vector2 RectTransform::AnchorPoint(const Rect& parentRect) const {
    return parentRect.min + parentRect.size * glm::mix(anchorMin_, anchorMax_, pivot_);
}

// A canvas that has a parent is placed like any other element.
bool RectTransform::placedByCanvas() const { return !transform()->parent() && GetComponent<Canvas>(); }

void RectTransform::Adopt(const Rect& parentRect) {
    if (!applied_) return;
    Vector2 local(transform()->localPosition());
    // `Place` writes this same sum, so an exact match means the position still stands where it was
    // put.
    if (local == anchoredPosition_ + applied_->offset) return;
    Handle parent = ParentOf(*transform());
    if (parent == applied_->parent) {
        // Measured against the old offset, so a parent resized meanwhile does not leak in. With an
        // offset of 100 and a local 130, the anchored position becomes 30; if the offset is now
        // 150, `Place` moves the element to 180.
        anchoredPosition_ = local - applied_->offset;
        return;
    }
    // Moved to another parent with its world placement kept: the local position is the new truth.
    Vector2 offset = AnchorPoint(parentRect);
    anchoredPosition_ = local - offset;
    // Recording the new parent and offset here lets `LayOut` find nothing changed and leave the
    // local position untouched.
    applied_ = Applied{offset, parent};
}

void RectTransform::Place(const Rect& parentRect) {
    Vector2 offset = AnchorPoint(parentRect);
    Vector3 local = transform()->localPosition();
    Vector2 wanted = anchoredPosition_ + offset;
    if (Vector2(local) != wanted) transform()->SetLocalPosition({wanted, local.z});
    applied_ = Applied{offset, ParentOf(*transform())};
}

void RectTransform::LayOut(const Rect& parentRect) {
    if (!placedByCanvas()) {
        Adopt(parentRect);
        // Left alone when nothing it hangs on moved, so that a value set from outside stays exactly as set.
        if (!applied_ || applied_->offset != AnchorPoint(parentRect) ||
            applied_->parent != ParentOf(*transform()))
            Place(parentRect);
    }
    laidOut_ = RectIn(parentRect);
    LayOutChildren(laidOut_);
}

void RectTransform::LayOutChildren(const Rect& mine) {
    for (Transform* child : transform()->children()) {
        if (RectTransform* element = RectTransformOf(*child->gameObject())) {
            element->LayOut(mine);
            continue;
        }
        // A child without a rectangle passes an empty one on to its own children.
        for (Transform* grandchild : child->children())
            if (RectTransform* element = RectTransformOf(*grandchild->gameObject())) element->LayOut({});
    }
}

template <class Change>
void RectTransform::Reshape(Change&& change) {
    const Rect parentRect = ParentRect();
    // Must precede the change: otherwise `Place` would overwrite an outside move that nobody had
    // taken over yet.
    Adopt(parentRect);
    change();
    if (!placedByCanvas()) Place(parentRect);
    laidOut_ = RectIn(parentRect);
    LayOutChildren(laidOut_);
}

Vector2 RectTransform::anchoredPosition() {
    // Picks up a move made since the last layout, which is why this getter is not const.
    Adopt(ParentRect());
    return anchoredPosition_;
}

void RectTransform::SetAnchorMin(Vector2 anchor) {
    Reshape([&] { anchorMin_ = anchor; });
}
void RectTransform::SetAnchorMax(Vector2 anchor) {
    Reshape([&] { anchorMax_ = anchor; });
}
void RectTransform::SetPivot(Vector2 pivot) {
    Reshape([&] { pivot_ = pivot; });
}
void RectTransform::SetSizeDelta(Vector2 size) {
    Reshape([&] { sizeDelta_ = size; });
}
void RectTransform::SetAnchoredPosition(Vector2 position) {
    Reshape([&] { anchoredPosition_ = position; });
}
void RectTransform::SetSize(Vector2 size) {
    // For a parent 800 wide and anchors 0 and 1, asking for 300 stores -500.
    Vector2 stretch = ParentRect().size * (anchorMax_ - anchorMin_);
    SetSizeDelta(size - stretch);
}

std::array<Vector3, 4> RectTransform::WorldCornersOf(const Rect& local) const {
    const Matrix4& toWorld = transform()->localToWorldMatrix();
    auto at = [&](float x, float y) { return Vector3(toWorld * Vector4(x, y, 0, 1)); };
    Vector2 low = local.min, high = local.max();
    return {at(low.x, low.y), at(low.x, high.y), at(high.x, high.y), at(high.x, low.y)};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const { return WorldCornersOf(rect()); }

bool RectTransform::ContainsWorldPoint(const Vector3& point) const {
    const Matrix4& toWorld = transform()->localToWorldMatrix();
    // Only the element's own plane matters: x and y of its axes, seen straight on.
    float area = toWorld[0][0] * toWorld[1][1] - toWorld[0][1] * toWorld[1][0];
    // `area` is the signed area of the unit square after the transform, 0.25 at half scale. Near
    // zero the element is flattened or edge-on and has no usable inverse.
    if (std::abs(area) < 1e-12f) return false;
    Vector3 local = transform()->InverseTransformPoint(point);
    return rect().Contains(Vector2(local));
}

// Nothing has been applied yet, so the anchored position wins over whatever the transform held.
// The children are not laid out here.
void RectTransform::OnCreate() {
    const Rect parentRect = ParentRect();
    if (!placedByCanvas()) Place(parentRect);
    laidOut_ = RectIn(parentRect);
}

void RectTransform::VisitFields(FieldVisitor& visitor) {
    Component::VisitFields(visitor);
    visitor.Field("anchorMin", anchorMin_);
    visitor.Field("anchorMax", anchorMax_);
    visitor.Field("pivot", pivot_);
    visitor.Field("sizeDelta", sizeDelta_);
    visitor.Field("anchoredPosition", anchoredPosition_);
}

}  // namespace platform
