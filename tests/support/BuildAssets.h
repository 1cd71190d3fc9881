#pragma once
// Engine settings on the build's asset folder, or on a copy of it, with its project settings: what the game
// itself runs on.

#include "platform/app/Engine.h"
#include "platform/assets/ProjectSettings.h"

#include <filesystem>
#include <stdexcept>

namespace platform::testing {

inline EngineSettings AssetSettings(const std::filesystem::path& root) {
    EngineSettings settings;
    settings.assetRoot = AssetRoot(root);
    AssetErrors errors;
    std::optional<ProjectSettings> project = LoadProjectSettings(*settings.assetRoot, errors);
    if (!project)
        throw std::runtime_error("the project settings in '" + root.string() + "' do not load" +
                                 (errors.empty() ? "" : ": " + errors[0].ToString()));
    settings.project = *project;
    settings.fixedDeltaTime = settings.project.fixedTimestep;
    return settings;
}

inline EngineSettings BuildAssetSettings() { return AssetSettings(MEDEVAC_BUILD_ASSETS); }

}  // namespace platform::testing
