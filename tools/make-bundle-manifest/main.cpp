// Writes the manifest bundle of an asset folder: reads every bundle file in ASSET_ROOT/StreamingAssets/ with
// the engine's own loader, then writes the dependencies of each bundle, direct and indirect, into the
// bundle named after the build target ("buildTarget" of ProjectSettings.json). Faults in any bundle, or a
// dependency on a bundle that does not exist, are listed and nothing is written.
//
//   make-bundle-manifest ASSET_ROOT

#include "platform/app/OutputFile.h"
#include "platform/assets/AssetBundle.h"
#include "platform/assets/AssetBundleManifest.h"
#include "platform/assets/ProjectSettings.h"

#include <algorithm>
#include <filesystem>
#include <iostream>

namespace fs = std::filesystem;
using namespace platform;

namespace {

int Fail(const AssetErrors& errors) {
    for (const AssetError& error : errors) std::cerr << "make-bundle-manifest: " << error.ToString() << "\n";
    return 1;
}

// The bundle files of the folder: files without an extension, the manifest itself left out.
std::vector<std::string> BundleNames(const fs::path& folder, const std::string& manifestName) {
    std::vector<std::string> names;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && !entry.path().has_extension() && name[0] != '.' && name != manifestName)
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make-bundle-manifest ASSET_ROOT\n";
        return 2;
    }
    const AssetRoot root(argv[1]);
    AssetErrors errors;
    ProjectSettings settings;
    if (fs::exists(root.path() / "ProjectSettings.json")) {
        std::optional<ProjectSettings> loaded = LoadProjectSettings(root, errors);
        if (!loaded) return Fail(errors);
        settings = *loaded;
    }

    const fs::path folder = root.path() / AssetBundle::Folder;
    const std::vector<std::string> names = BundleNames(folder, settings.buildTarget);
    AssetBundleManifest::DependencyTable direct;
    for (const std::string& name : names) {
        std::unique_ptr<AssetBundle> bundle = AssetBundle::LoadFromFile(root, name, errors);
        if (!bundle) continue;
        const std::vector<std::string>& dependencies = bundle->dependencies();
        for (size_t i = 0; i < dependencies.size(); ++i)
            if (!std::binary_search(names.begin(), names.end(), dependencies[i]))
                errors.push_back({std::string(AssetBundle::Folder) + "/" + name, "/dependencies/" + std::to_string(i),
                                  "there is no bundle '" + dependencies[i] + "'"});
        direct[name] = dependencies;
    }
    if (!errors.empty()) return Fail(errors);

    const fs::path output = folder / settings.buildTarget;
    fs::create_directories(folder);
    std::string error;
    if (!WriteWholeFile(output, AssetBundleManifest::FromDirectDependencies(std::move(direct))->ToBundleFile(settings.buildTarget),
                        error)) {
        std::cerr << "make-bundle-manifest: " << error << "\n";
        return 1;
    }
    return 0;
}
