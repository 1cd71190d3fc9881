#pragma once
// The interface's side of the engine: it knows every live canvas, lays them out on the current screen (every
// frame in the Cameras stage, drawn or not, so that game code reads laid-out places in headless runs too),
// draws them over the 3D frame (as the render service's overlay) and turns fingers into button clicks. It
// reads the touch input's fingers without taking them: a finger on a button is still every other
// subscriber's finger.

#include "platform/app/Engine.h"
#include "platform/input/Finger.h"
#include "platform/input/FingerSubscription.h"
#include "platform/render/OverlayList.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Canvas.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace platform {

class Button;

class CanvasService final : public EngineService, public OverlaySource {
public:
    explicit CanvasService(Engine& engine);
    ~CanvasService() override;

    static CanvasService& Current();

    void Add(Canvas& canvas);
    void Remove(Canvas& canvas);
    // Live canvases, lowest sorting order first (the order they are drawn in).
    std::vector<Canvas*> canvases() const;

    // Lays every canvas out on the screen as it is now.
    void LayOut();
    // Lays out, then adds every canvas's drawing.
    void AddOverlay(OverlayList& list) override;
    // What a finger at a screen position (pixels from the top-left) hits, on the topmost canvas that it hits.
    Canvas::Hit HitAt(Vector2 screenPosition);

    // Presses and releases that do not come through the touch input, such as the pointer of a paused game:
    // a press and a release of one `pointer` on the same button click it, as a finger's do. Such pointers are
    // numbered below 0, so that they never meet a finger of the touch input, which counts from 0.
    void PointerDown(int64_t pointer, Vector2 screenPosition);
    void PointerUp(int64_t pointer, Vector2 screenPosition);

private:
    void FingerDown(const Finger& finger);
    void FingerUp(const Finger& finger);

    Engine& engine_;
    int hook_;
    std::vector<Canvas*> canvases_;
    FingerSubscription down_;
    FingerSubscription up_;
    std::unordered_map<int64_t, Ref<Button>> pressed_;  // by finger index or pointer number
};

}  // namespace platform
