#pragma once
// Loads the game's authored assets: templates and materials by resource path, sprites by name out of a
// sprite atlas, and asset bundles with their dependencies from the streaming-assets folder. Atlases and
// bundles are cached by name for the rest of the run; resources are cached by the engine.

#include "core/SceneSingleton.h"
#include "platform/assets/AssetBundle.h"
#include "platform/assets/AssetBundleManifest.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/Sprite.h"
#include "platform/scene/Ref.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace game {

class ResManager final : public SceneSingleton<ResManager> {
    PLATFORM_COMPONENT(ResManager)

public:
    // Every object loaded from one atlas: its texture, then its sprites.
    using AtlasObjects = std::vector<platform::Ref<platform::Object>>;

    // Bundles by bundle name; a bundle that failed to load is kept as null and not tried again.
    std::map<std::string, std::unique_ptr<platform::AssetBundle>, std::less<>> m_abDic;
    // Atlases by atlas path.
    std::map<std::string, AtlasObjects, std::less<>> m_atlasDic;
    // The dependencies of every bundle; none when the manifest bundle could not be loaded.
    platform::Ref<platform::AssetBundleManifest> m_manifest;

    // The T at the resource path `abName`, or null when nothing is there; platform::AssetCastError when the
    // object there is not a T. The asset name is not used: callers pass the path's last step ("main_ui").
    template <class T>
    T* LoadAsset(std::string_view abName, std::string_view /*assetName*/) const {
        return platform::Resources::Load<T>(abName);
    }

    // The sprite `spriteName` of the atlas `atlasPath`, which is loaded on first use from the resources
    // (isResources) or from the bundle file of that name. A name the cached atlas lacks loads the atlas
    // again before it gives up.
    platform::Sprite* LoadSprite(std::string_view atlasPath, std::string_view spriteName, bool isResources);
    // The first live sprite named exactly `spriteName` in `atlas`; null, with a warning, when there is none.
    static platform::Sprite* SpriteAtlas(const AtlasObjects& atlas, std::string_view spriteName);
    // Forgets the cached atlas; its objects are left to the engine's unloading.
    void DeleteAtlas(std::string_view atlasPath);
    // The bundle `abName`, loaded and cached with every bundle it depends on. Needs the manifest: without
    // one it raises platform::MissingReference once the bundle itself is loaded.
    platform::AssetBundle* LoadAssetBundle(std::string_view abName);

protected:
    // Registers the service, then loads the manifest from the bundle named after the build target.
    void OnCreate() override;

private:
    // The bundles that hold the manifest and the atlases loaded from bundle files: their objects live as
    // long as the bundle does.
    std::unique_ptr<platform::AssetBundle> manifestBundle_;
    std::vector<std::unique_ptr<platform::AssetBundle>> atlasBundles_;

    AtlasObjects LoadAtlas(std::string_view atlasPath, bool isResources);
};

}  // namespace game
