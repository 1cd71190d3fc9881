#pragma once
// Something a canvas draws in its element's rectangle: an image or a text. `color` tints it; the canvas
// groups above it multiply its alpha. A raycast target is what fingers hit, and what stops them reaching
// elements drawn under it. A graphic created on an object without a rectangle transform gives it one.

#include "platform/render/OverlayList.h"
#include "platform/scene/Component.h"
#include "platform/ui/RectTransform.h"

namespace platform {

class Graphic : public Component {
public:
    Color color{1, 1, 1, 1};
    bool raycastTarget = true;

    // The element's rectangle transform, or null once it is destroyed (the graphic is then not drawn).
    RectTransform* rectTransform() const;

    // Adds the graphic's quads, its alpha multiplied by `alpha`.
    virtual void Fill(OverlayList& list, float alpha) = 0;

    void VisitFields(FieldVisitor& visitor) override;

protected:
    Graphic() = default;

    void OnCreate() override;

    // The colour drawn, given the groups' alpha.
    Color Tint(float alpha) const { return {color.r, color.g, color.b, color.a * alpha}; }
    // Screen corners of a rectangle of the element's own space, for OverlayList::AddQuad.
    std::array<Vector2, 4> ScreenCorners(const Rect& local) const;

private:
    mutable Ref<RectTransform> rect_;
};

}  // namespace platform
