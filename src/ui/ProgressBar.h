#pragma once
// The race's progress bar at the top of the HUD: how much of the runner's way from "BornPos" to the finish
// line it has covered, between the number of this level and of the next. It shows from the first touch to
// the settlement, and follows the runner every frame, so it fills as smoothly as the runner runs.
//
// Pieces found by name below it: "Bar" (what shows and hides), "Fill" (stretched over the covered part of
// its parent, the track), "LevelNumber" and "NextLevelNumber". A missing piece is reported at creation, and
// such a bar stays hidden.

#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/CourseLine.h"

#include <optional>

namespace game {

class ProgressBar final : public platform::Behaviour {
    PLATFORM_COMPONENT(ProgressBar)

public:
    platform::Ref<platform::Transform> bar;
    platform::Ref<platform::RectTransform> fill;
    platform::Ref<platform::Text> levelNumber;
    platform::Ref<platform::Text> nextLevelNumber;

    float progress = 0;  // 0 at "BornPos", 1 at the finish line and beyond

    void VisitFields(platform::FieldVisitor& visitor) override;

protected:
    void OnCreate() override;
    // The level numbers, and the way through the level that has been built by now.
    void Start() override;
    void LateUpdate() override;

private:
    std::optional<CourseLine> course_;
    bool complete_ = false;
};

}  // namespace game
