#pragma once
// What `--check-assets` asks of a level, beyond loading: the start and the soldiers' holder, its lighting, a
// finish and an end volume, every tagged piece with the component its tag stands for, turns with their
// heading, grenade posts with their nine landing points, tanks with the parts their model number names, and
// a platform row no longer than the multipliers and its colours.

#include "platform/assets/AssetCheck.h"

#include <string>

namespace game {

// Adds the faults of the instantiated level `instance` (resource path `resourcePath`, e.g. "Maps/level1");
// templates outside "Maps/" are left alone.
void CheckLevel(const std::string& resourcePath, platform::GameObject& instance, const platform::TemplateSource& source,
                platform::AssetErrors& errors);

}  // namespace game
