#pragma once
// Asset bundles: files in StreamingAssets/, each named by its bundle name without an extension, that hold
// named assets of the registered kinds and name the bundles they depend on:
//
//   {"bundle": "ui_extra", "dependencies": ["common"],
//    "assets": {"hud": {"kind": "atlas", "texture": "../Resources/ui.png", "sprites": [...]}}}
//
// An asset is described as a file of its kind below Resources/ would describe it; file names in it are
// relative to StreamingAssets/. Templates are not held in bundles. The bundles that a bundle needs, direct
// and indirect, are listed by the manifest (AssetBundleManifest.h).

#include "platform/assets/Asset.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/AssetError.h"
#include "platform/assets/AssetPath.h"
#include "platform/scene/Object.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class AssetBundle : public Object {
public:
    static constexpr const char* Folder = "StreamingAssets";

    // Reads the bundle file `bundleName` in the asset root's StreamingAssets/. Null, with the faults added,
    // when there is no such file, when the name leads out of the root, or when the file has any fault.
    static std::unique_ptr<AssetBundle> LoadFromFile(const AssetRoot& root, std::string_view bundleName,
                                                     AssetErrors& errors);

    const std::string& name() const { return name_; }
    // The bundles that this one names itself; the manifest adds the indirect ones.
    const std::vector<std::string>& dependencies() const { return dependencies_; }

    // The asset of that name (for an atlas, its texture); null when the bundle holds none.
    Object* LoadAsset(std::string_view assetName) const;
    // The same as a T; AssetCastError when the asset there is of another class.
    template <class T> T* LoadAsset(std::string_view assetName) const {
        Object* found = LoadAsset(assetName);
        if (!found) return nullptr;
        if (auto* typed = dynamic_cast<T*>(found)) return typed;
        throw AssetCastError("the asset '" + std::string(assetName) + "' of the bundle '" + name_ +
                             "' is not of the requested class");
    }
    // Every object of every asset, the assets in name order (an atlas gives its texture, then its sprites).
    std::vector<Object*> LoadAllAssets() const;
    // The names of the assets, sorted.
    std::vector<std::string> GetAllAssetNames() const;

private:
    AssetBundle(std::string name, std::vector<std::string> dependencies);

    std::string name_;
    std::vector<std::string> dependencies_;
    std::map<std::string, std::vector<std::unique_ptr<Asset>>, std::less<>> assets_;
};

}  // namespace platform
