#pragma once
// The root of an interface drawn over the 3D scene. Its elements are laid out in canvas units: the canvas
// is `referenceResolution` units big on a screen of that many pixels, and on any other screen it is scaled by
// a blend of the width and height ratios (`matchWidthOrHeight` 0: width only, 1: height only, blended on a
// log scale between), so that a layout holds on every aspect ratio. With `fitSafeArea` its rectangle is the
// screen's safe area, else the whole screen.
//
// In world space the canvas lies in screen pixels: x to the right and y up from the screen's bottom-left
// corner, z towards the viewer's back, scaled by the scale factor. Canvases are root objects; the higher
// `sortingOrder` is drawn over the lower.

#include "platform/app/Screen.h"
#include "platform/render/OverlayList.h"
#include "platform/scene/Component.h"

namespace platform {

class Button;
class CanvasService;
class Graphic;

class Canvas final : public Component {
    PLATFORM_COMPONENT(Canvas)

public:
    Vector2 referenceResolution{1080, 1920};
    float matchWidthOrHeight = 0.5f;
    bool fitSafeArea = true;
    int sortingOrder = 0;

    // Screen pixels a canvas unit, as last laid out.
    float scaleFactor() const { return scaleFactor_; }

    // Places the canvas on a screen and lays out every element below it.
    void LayOut(Vector2 screenSize, const PixelRect& safeArea);
    // Adds the visible graphics, parents before children and siblings in order.
    void AddOverlay(OverlayList& list);

    // What a finger at a world point hits: the topmost raycast target, and the button it belongs to.
    struct Hit {
        Graphic* graphic = nullptr;
        Button* button = nullptr;
    };
    Hit Raycast(Vector2 worldPoint);

    void VisitFields(FieldVisitor& visitor) override;

protected:
    // Gives the object a rectangle transform if it has none.
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    CanvasService* service_ = nullptr;
    float scaleFactor_ = 1;
};

}  // namespace platform
