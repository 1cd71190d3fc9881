#pragma once
// A plan of the level being played, for authoring and for the README: the main camera is put straight above
// the middle of everything the level draws, looking down with a field so narrow that the view is nearly a
// plan, and markers are laid over the ground for what the course itself does not draw: each tank's path,
// the radar box of a tank in ambush, and each grenade post's landing points. Tanks are shown, even those
// still hidden; fog, shadows and the interface are switched off. Meant for a run that draws once more and
// then ends: nothing is put back.

#include "platform/render/Bounds.h"

#include <optional>
#include <string>

namespace game {

struct MapPicturePlan {
    platform::Bounds seen;  // everything drawn, in world space
    int width;              // pixels
    int height;
};

// The box the picture shows and its size in pixels, `pixelsPerUnit` for each unit of ground and its longer
// side at most `longestSide`; none, with `error` set, when no level is being played.
std::optional<MapPicturePlan> PlanMapPicture(float pixelsPerUnit, int longestSide, std::string& error);

// Places the main camera over `plan` and lays the markers; call once the drawing output has the plan's
// size. False, with `error` set, without a main camera.
bool FrameMapPicture(const MapPicturePlan& plan, std::string& error);

}  // namespace game
