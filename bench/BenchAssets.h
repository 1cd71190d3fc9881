#pragma once
// Benchmarks that need real templates read the build's assets, which the build puts beside the programs.

#include "platform/app/Engine.h"
#include "platform/assets/ProjectSettings.h"

#include <filesystem>
#include <optional>

namespace bench {

// Engine settings with the build's asset root and project settings; none when they do not load.
inline std::optional<platform::EngineSettings> SettingsWithBuildAssets() {
    platform::EngineSettings settings;
    settings.assetRoot = platform::AssetRoot(std::filesystem::read_symlink("/proc/self/exe").parent_path() / "assets");
    platform::AssetErrors errors;
    std::optional<platform::ProjectSettings> project = platform::LoadProjectSettings(*settings.assetRoot, errors);
    if (!project) return std::nullopt;
    settings.project = std::move(*project);
    return settings;
}

}  // namespace bench
