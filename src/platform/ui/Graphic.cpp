/*
 * Gives every graphic its rectangle transform, cached after the first search, and the corners it
 * is drawn at.
 */
#include "platform/ui/Graphic.h"

#include "platform/scene/GameObject.h"

namespace platform {

RectTransform* Graphic::rectTransform() const {
    // Null before the first search or once the cached one is destroyed; either way the object is
    // searched again.
    RectTransform* found = rect_.get();
    if (!found) {
        found = GetComponent<RectTransform>();
        rect_ = found;
    }
    return found;
}

void Graphic::OnCreate() {
    if (!rectTransform()) rect_ = gameObject()->AddComponent<RectTransform>();
}

std::array<Vector2, 4> Graphic::ScreenCorners(const Rect& local) const {
    std::array<Vector3, 4> world = rectTransform()->WorldCornersOf(local);
    // Canvas world space is already in screen pixels, so dropping z is the whole conversion.
    return {Vector2(world[0]), Vector2(world[1]), Vector2(world[2]), Vector2(world[3])};
}

void Graphic::VisitFields(FieldVisitor& visitor) {
    Component::VisitFields(visitor);
    visitor.Field("color", color);
    visitor.Field("raycastTarget", raycastTarget);
}

}  // namespace platform
