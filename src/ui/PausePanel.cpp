/*
 * Keeps the panel's visibility in step with the game's pause state. The button only asks for a
 * resume; the panel hides when the resulting change comes back through OnPauseChanged.
 */
#include "ui/PausePanel.h"

#include "platform/app/Pause.h"
#include "platform/scene/ComponentRegistry.h"
#include "ui/OverlayPieces.h"

PLATFORM_REGISTER_COMPONENT(game::PausePanel)

namespace game {

void PausePanel::OnCreate() {
    OverlayPieces pieces(*transform());
    panel = pieces.Find<platform::Transform>("Panel");
    resumeButton = pieces.Find<platform::Button>("ResumeButton");
    // Nothing is subscribed without both pieces, so OnPauseChanged can use panel unchecked.
    if (!pieces.complete()) return;
    platform::Pause& pause = platform::Pause::Current();
    // Applies the present state by hand, since the subscription below brings only later changes.
    OnPauseChanged(pause.paused());
    pauseChanges_ = pause.changes().Subscribe([this](bool paused) { OnPauseChanged(paused); }, this);
    resumeClicks_ = resumeButton->clicks().Subscribe([] { platform::Pause::Current().Resume(); }, this);
}

void PausePanel::OnPauseChanged(bool paused) { panel->gameObject()->SetActive(paused); }

void PausePanel::VisitFields(platform::FieldVisitor& visitor) {
    Behaviour::VisitFields(visitor);
    visitor.Field("panel", panel);
    visitor.Field("resumeButton", resumeButton);
}

}  // namespace game
