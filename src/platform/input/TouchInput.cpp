/*
 * Connects finger sources to subscribed handlers once per frame. The constructor hooks
 * RunInputStage to the engine's input stage. That stage lets each source report through a
 * SourceFeed into the shared tracker, closes the tracker's frame, and hands the resulting lists to
 * the handlers. Nothing is dispatched while sources are still being polled.
 */
#include "platform/input/TouchInput.h"

#include "platform/app/Screen.h"

namespace platform {

namespace {

// What one source reports goes to the tracker under that source's name, so contacts of different sources
// never mix.
class SourceFeed final : public FingerFeed {
public:
    SourceFeed(FingerTracker& tracker, const FingerSource& source) : tracker_(tracker), source_(source) {}

    void Press(ContactId contact, Vector2 screenPosition) override {
        tracker_.Press(source_, contact, screenPosition);
    }
    void Move(ContactId contact, Vector2 screenPosition) override {
        tracker_.Move(source_, contact, screenPosition);
    }
    void Release(ContactId contact) override { tracker_.Release(source_, contact); }

private:
    FingerTracker& tracker_;
    const FingerSource& source_;
};

}  // namespace

// The hook captures this object, so the destructor has to remove it before the object goes.
TouchInput::TouchInput(Engine& engine)
    : engine_(engine),
      hook_(engine.AddStageHook(FrameStage::Input, [this] { RunInputStage(); })) {}

TouchInput::~TouchInput() { engine_.RemoveStageHook(hook_); }

TouchInput& TouchInput::Current() { return Engine::Current().service<TouchInput>(); }

FingerSubscription TouchInput::Subscribe(FingerEvent event, FingerHandler handler, Behaviour* owner) {
    return handlers_->Add(event, std::move(handler), owner);
}

void TouchInput::RunInputStage() {
    const TimeState& time = engine_.time();
    InputFrame frame{time.time, time.unscaledDeltaTime, engine_.service<Screen>().size()};
    // By index: a source may be added while another one is polled.
    for (size_t i = 0; i < sources_.size(); ++i) {
        // The feed refers to the source itself, which a unique_ptr owns, so a growing list does
        // not move it.
        SourceFeed feed(tracker_, *sources_[i]);
        sources_[i]->Poll(feed, frame);
    }
    // All downs go out before any update, and all updates before any up, across every finger in
    // the frame.
    const FingerFrame& report = tracker_.EndFrame(time.unscaledTime);
    for (const Finger& finger : report.down) handlers_->Dispatch(FingerEvent::Down, finger);
    for (const Finger& finger : report.update) handlers_->Dispatch(FingerEvent::Update, finger);
    for (const Finger& finger : report.up) handlers_->Dispatch(FingerEvent::Up, finger);
}

}  // namespace platform
