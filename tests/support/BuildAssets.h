#pragma once
// Engine settings on the build's asset folder, with its project settings: what the game itself runs on.

#include "platform/app/Engine.h"
#include "platform/assets/ProjectSettings.h"

#include <stdexcept>

namespace platform::testing {

inline EngineSettings BuildAssetSettings() {
    EngineSettings settings;
    settings.assetRoot = AssetRoot(MEDEVAC_BUILD_ASSETS);
    AssetErrors errors;
    std::optional<ProjectSettings> project = LoadProjectSettings(*settings.assetRoot, errors);
    if (!project) throw std::runtime_error("the build's project settings do not load");
    settings.project = *project;
    settings.fixedDeltaTime = settings.project.fixedTimestep;
    return settings;
}

}  // namespace platform::testing
