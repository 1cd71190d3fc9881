#pragma once
// The panel a paused game shows: "PAUSED" and a button that resumes. It shows whenever the game pauses,
// whatever paused it, and hides when the game resumes. It lives in the first scene, on a canvas above the
// level's overlay, so that it serves every level and covers the whole interface, whose buttons it shields.
//
// Pieces found by name below it: "Panel" (what shows and hides) and "ResumeButton". A missing piece is
// reported at creation; the game still pauses and resumes, by Escape or the back key.

#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventStream.h"

namespace game {

class PausePanel final : public platform::Behaviour {
    PLATFORM_COMPONENT(PausePanel)

public:
    platform::Ref<platform::Transform> panel;
    platform::Ref<platform::Button> resumeButton;

    void VisitFields(platform::FieldVisitor& visitor) override;

protected:
    // Finds the pieces, hides the panel and starts hearing the pause and the button.
    void OnCreate() override;

private:
    void OnPauseChanged(bool paused);

    platform::Subscription pauseChanges_;
    platform::Subscription resumeClicks_;
};

}  // namespace game
