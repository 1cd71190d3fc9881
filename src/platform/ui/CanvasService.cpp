/*
 * Keeps the list of enabled canvases and serves layout, drawing and finger hits from it. Canvases
 * add and remove themselves as they are enabled and disabled. Drawing and hit tests both lay out
 * first, so they see the current screen. A press stores the button under the pointer, and the
 * release clicks it only if the same button is hit again.
 */
#include "platform/ui/CanvasService.h"

#include "platform/app/Screen.h"
#include "platform/input/TouchInput.h"
#include "platform/render/RenderService.h"
#include "platform/ui/Button.h"

#include <algorithm>

namespace platform {

CanvasService::CanvasService(Engine& engine)
    : engine_(engine), hook_(engine.AddStageHook(FrameStage::Cameras, [this] { LayOut(); })),
      down_(engine.service<TouchInput>().Subscribe(FingerEvent::Down,
                                                   [this](const Finger& f) { FingerDown(f); })),
      up_(engine.service<TouchInput>().Subscribe(FingerEvent::Up, [this](const Finger& f) { FingerUp(f); })) {
}

// The hook's callback holds this service's address, so it must not outlive the service.
CanvasService::~CanvasService() { engine_.RemoveStageHook(hook_); }

CanvasService& CanvasService::Current() { return Engine::Current().service<CanvasService>(); }

// The render service knows this service only while there are canvases: they all go before the services do.
void CanvasService::Add(Canvas& canvas) {
    if (canvases_.empty()) engine_.service<RenderService>().Add(static_cast<OverlaySource&>(*this));
    canvases_.push_back(&canvas);
    // Elements made under it from now on find it laid out.
    const Screen& screen = engine_.service<Screen>();
    canvas.LayOut(screen.size(), screen.safeArea());
}

void CanvasService::Remove(Canvas& canvas) {
    std::erase(canvases_, &canvas);
    // Without a render service there is nothing to leave, so a null one is accepted here.
    if (canvases_.empty())
        if (RenderService* render = engine_.findService<RenderService>())
            render->Remove(static_cast<OverlaySource&>(*this));
}

std::vector<Canvas*> CanvasService::canvases() const {
    std::vector<Canvas*> sorted = canvases_;
    // Stable, so canvases of equal sorting order keep the order in which they were added, for
    // drawing and hits alike.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return sorted;
}

void CanvasService::LayOut() {
    const Screen& screen = engine_.service<Screen>();
    for (Canvas* canvas : canvases_) canvas->LayOut(screen.size(), screen.safeArea());
}

void CanvasService::AddOverlay(OverlayList& list) {
    LayOut();
    for (Canvas* canvas : canvases()) canvas->AddOverlay(list);
}

Canvas::Hit CanvasService::HitAt(Vector2 screenPosition) {
    LayOut();
    // Finger positions count y down from the top, canvases up from the bottom: on a screen 1920
    // high, y 100 becomes 1820.
    const Vector2 point{screenPosition.x, engine_.service<Screen>().size().y - screenPosition.y};
    std::vector<Canvas*> sorted = canvases();
    // Backwards, from the canvas drawn last. A graphic without a button still ends the search, so
    // it covers the canvases under it.
    for (auto it = sorted.rbegin(); it != sorted.rend(); ++it)
        if (Canvas::Hit hit = (*it)->Raycast(point); hit.graphic) return hit;
    return {};
}

void CanvasService::FingerDown(const Finger& finger) { PointerDown(finger.index, finger.screenPosition); }

void CanvasService::FingerUp(const Finger& finger) { PointerUp(finger.index, finger.screenPosition); }

void CanvasService::PointerDown(int64_t pointer, Vector2 screenPosition) {
    Canvas::Hit hit = HitAt(screenPosition);
    if (hit.button && hit.button->IsInteractable()) pressed_[pointer] = hit.button;
}

void CanvasService::PointerUp(int64_t pointer, Vector2 screenPosition) {
    auto it = pressed_.find(pointer);
    if (it == pressed_.end()) return;
    // Null if the button was destroyed while it was held. The entry is erased whatever follows, so
    // one press gives at most one click.
    Button* pressed = it->second.get();
    pressed_.erase(it);
    if (pressed && HitAt(screenPosition).button == pressed) pressed->Click();
}

}  // namespace platform
