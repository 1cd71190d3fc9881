#pragma once
// The rectangle of an interface element, placed in its parent's rectangle. The anchors are points of the
// parent's rectangle (fractions: (0, 0) its bottom-left, (1, 1) its top-right); where they differ the
// element stretches with the parent. `sizeDelta` is the size beyond the stretch between the anchors (the
// size itself when the anchors meet), `pivot` the point of the element (fractions of its own rectangle)
// that sits at `anchoredPosition` from the anchors' reference point, and that it turns and scales about.
// Units are the canvas's (see Canvas.h); y points up.
//
// The transform's local position stays the element's placement: moving the transform (a tween, a script)
// moves the element, and the anchored position follows. When the parent's rectangle changes (another screen
// size), the element keeps its anchored position, and its local position moves with the anchors. An
// element whose parent has no rectangle is placed as if the parent's were an empty one at its origin.

#include "platform/scene/Component.h"
#include "platform/scene/Transform.h"

#include <array>
#include <optional>

namespace platform {

// A rectangle in an element's own space: its bottom-left corner and its size.
struct Rect {
    Vector2 min{0, 0};
    Vector2 size{0, 0};
    Vector2 max() const { return min + size; }
    Vector2 center() const { return min + size * 0.5f; }
    bool Contains(Vector2 point) const {
        return point.x >= min.x && point.y >= min.y && point.x <= min.x + size.x && point.y <= min.y + size.y;
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

class RectTransform;

// The live rectangle transform of an object, or null; cheaper than a search by class.
RectTransform* RectTransformOf(const GameObject& object);

class RectTransform final : public Component {
    PLATFORM_COMPONENT(RectTransform)

public:
    Vector2 anchorMin() const { return anchorMin_; }
    Vector2 anchorMax() const { return anchorMax_; }
    Vector2 pivot() const { return pivot_; }
    Vector2 sizeDelta() const { return sizeDelta_; }
    Vector2 anchoredPosition();
    // Each setter keeps the anchored position (so the local position may move) and lays out the children.
    void SetAnchorMin(Vector2 anchor);
    void SetAnchorMax(Vector2 anchor);
    void SetPivot(Vector2 pivot);
    void SetSizeDelta(Vector2 size);
    void SetAnchoredPosition(Vector2 position);
    // Sets `sizeDelta` so that the rectangle has this size in the parent's current rectangle.
    void SetSize(Vector2 size);

    // The rectangle around the pivot, in the element's own space.
    Rect rect() const;
    // The rectangle as of the last layout, without asking the parents: what canvases draw and hit, right
    // after they lay themselves out.
    const Rect& laidOutRect() const { return laidOut_; }
    // The rectangle given the parent's rectangle.
    Rect RectIn(const Rect& parentRect) const;
    // The corners in world space: bottom-left, top-left, top-right, bottom-right.
    std::array<Vector3, 4> GetWorldCorners() const;
    // The corners of a rectangle of this element's own space, in world space and the same order.
    std::array<Vector3, 4> WorldCornersOf(const Rect& local) const;
    // Whether a world point, seen along the element's z axis, falls inside the rectangle. An element scaled
    // to nothing contains nothing.
    bool ContainsWorldPoint(const Vector3& point) const;

    // Places the element and its children in a parent rectangle that may have changed; canvases call it
    // before they are drawn or hit.
    void LayOut(const Rect& parentRect);

    void VisitFields(FieldVisitor& visitor) override;

protected:
    void OnCreate() override;

private:
    friend class Canvas;

    // The placement last written to the local position, to tell our own writes from others'.
    struct Applied {
        Vector2 offset;  // the anchors' reference point in the parent's space
        Handle parent;
    };

    Rect ParentRect() const;
    Vector2 AnchorPoint(const Rect& parentRect) const;
    // Takes over a change that someone else made to the local position.
    void Adopt(const Rect& parentRect);
    void Place(const Rect& parentRect);
    // Adopt, change, place, then lay out the children in the new rectangle.
    template <class Change>
    void Reshape(Change&& change);
    void LayOutChildren(const Rect& mine);
    // Canvases place their own rectangle on the screen.
    bool placedByCanvas() const;

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 sizeDelta_{100, 100};
    Vector2 anchoredPosition_{0, 0};
    std::optional<Applied> applied_;  // none until first placed: then the anchored position is the truth
    Rect laidOut_;
};

}  // namespace platform
