/*
 * Keeps the paused flag and announces each real change once, to the trace and then to the
 * listeners.
 */
#include "platform/app/Pause.h"

#include "platform/app/Trace.h"

namespace platform {

Pause& Pause::Current() { return Engine::Current().service<Pause>(); }

void Pause::Enter(PauseReason reason) {
    if (paused_) return;
    // Set before the event goes out, so listeners already see the new state and a nested Enter
    // does nothing.
    paused_ = true;
    Trace::Event("pause", {{"reason", reason == PauseReason::Player ? "player" : "focus"}});
    changes_.Emit(true);
}

void Pause::Resume() {
    if (!paused_) return;
    paused_ = false;
    Trace::Event("resume");
    changes_.Emit(false);
}

void Pause::Toggle() {
    if (paused_)
        Resume();
    else
        Enter(PauseReason::Player);
}

}  // namespace platform
