#pragma once
// Whether the game is paused, and the one place that says so. A paused engine runs no frames: game time,
// physics, routines, tweens and animation stand still, and the first frame after resuming carries on as if
// there had been no pause. The window pauses when it loses focus or goes to the background and on Escape or
// the back key; a headless run pauses only when something asks it to.
//
// Everything that must stop and start with the game hears it through changes(): the pause panel shows and
// hides itself, the sound stops and starts.

#include "platform/app/Engine.h"
#include "platform/ui/EventStream.h"

namespace platform {

enum class PauseReason { Player, Focus };

class Pause final : public EngineService {
public:
    explicit Pause(Engine&) {}

    // The pause of the running engine.
    static Pause& Current();

    bool paused() const { return paused_; }
    // Pauses a running game; a paused one stays as it is.
    void Enter(PauseReason reason);
    // Resumes a paused game; a running one stays as it is.
    void Resume();
    // Escape and the back key: a running game pauses, a paused one resumes.
    void Toggle();

    // True when the game pauses, false when it resumes; once per change, in that order.
    EventStream<bool>& changes() { return changes_; }

private:
    bool paused_ = false;
    EventStream<bool> changes_;
};

}  // namespace platform
