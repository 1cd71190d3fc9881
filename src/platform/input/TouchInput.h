#pragma once
// The engine's touch input. At the start of every frame it polls its sources, then reports to the
// subscribed handlers: finger down for every finger that touched the screen, finger update for every finger
// on the screen (with its movement since the last frame, zero when it holds still), then finger up for
// every finger that left. A finger that touches and leaves between two frames still gets all three.
//
// Game code subscribes when a behaviour is enabled and unsubscribes when it is disabled:
//     void OnEnable() override {
//         down_ = TouchInput::Current().Subscribe(FingerEvent::Down, this, &Steering::FingerDown);
//     }
//     void OnDisable() override { down_.Unsubscribe(); }

#include "platform/app/Engine.h"
#include "platform/input/FingerHandlers.h"
#include "platform/input/FingerSource.h"
#include "platform/input/FingerSubscription.h"
#include "platform/input/FingerTracker.h"

#include <memory>
#include <vector>

namespace platform {

class TouchInput final : public EngineService {
public:
    explicit TouchInput(Engine& engine);
    ~TouchInput() override;
    TouchInput(const TouchInput&) = delete;
    TouchInput& operator=(const TouchInput&) = delete;

    // The touch input of the running engine.
    static TouchInput& Current();

    // Calls `handler` for every `event` from the next report on, after the handlers that subscribed before
    // it. With an owner, the subscription also ends when the owner is destroyed, and a handler that throws is
    // logged with the name of the owner's object.
    [[nodiscard]] FingerSubscription Subscribe(FingerEvent event, FingerHandler handler,
                                               Behaviour* owner = nullptr);
    template <class B>
    [[nodiscard]] FingerSubscription Subscribe(FingerEvent event, B* owner,
                                               void (B::*method)(const Finger&)) {
        // The owner is only called while it is alive, so the raw pointer is never used dangling.
        return Subscribe(
            event, [owner, method](const Finger& finger) { (owner->*method)(finger); }, owner);
    }

    // Sources are polled in the order they were added and live as long as the touch input.
    template <class S>
    S& AddSource(std::unique_ptr<S> source) {
        S& added = *source;
        sources_.push_back(std::move(source));
        return added;
    }

private:
    void RunInputStage();

    Engine& engine_;
    int hook_;
    std::vector<std::unique_ptr<FingerSource>> sources_;
    FingerTracker tracker_;
    std::shared_ptr<FingerHandlers> handlers_ = std::make_shared<FingerHandlers>();
};

}  // namespace platform
