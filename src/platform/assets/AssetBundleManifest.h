#pragma once
// Which asset bundles each bundle needs: its direct dependencies, as its own file lists them, and all of
// them, direct and indirect. The manifest is written at build time from the bundle files (tools/
// make-bundle-manifest) into the bundle named after the build target, as its asset "AssetBundleManifest":
//
//   {"kind": "manifest",
//    "bundles": {"ui_extra": {"dependencies": ["common"], "allDependencies": ["common"]}, "common": {...}}}

#include "platform/assets/AssetDatabase.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class AssetBundleManifest : public Asset {
public:
    static constexpr const char* AssetName = "AssetBundleManifest";
    // Bundle names to lists of bundle names.
    using DependencyTable = std::map<std::string, std::vector<std::string>, std::less<>>;

    // The lists as a manifest file gives them; the manifest is named "AssetBundleManifest".
    AssetBundleManifest(DependencyTable direct, DependencyTable all);

    // The manifest of bundles with these direct dependencies. A bundle's list of all dependencies follows the
    // direct ones through the other bundles, cycles included. It names each bundle once and never the bundle
    // itself, and puts every bundle after the ones it depends on, except where a cycle makes that impossible.
    static std::unique_ptr<AssetBundleManifest> FromDirectDependencies(DependencyTable direct);

    // The bundle names, sorted.
    std::vector<std::string> GetAllAssetBundles() const;
    // Both are empty for a bundle that the manifest does not know.
    std::vector<std::string> GetDirectDependencies(std::string_view bundle) const;
    std::vector<std::string> GetAllDependencies(std::string_view bundle) const;

    // The text of a bundle file named `bundleName` that holds this manifest as its asset "AssetBundleManifest".
    std::string ToBundleFile(std::string_view bundleName) const;

private:
    DependencyTable direct_;
    DependencyTable all_;
};

// The manifest of a file of kind "manifest". Registered as the loader of that kind.
std::vector<std::unique_ptr<Asset>> LoadAssetBundleManifest(const AssetFile& file, AssetErrors& errors);

}  // namespace platform
