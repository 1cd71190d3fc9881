#include "core/ResManager.h"

#include "platform/app/Engine.h"
#include "platform/app/Log.h"
#include "platform/scene/ComponentRegistry.h"

#include <optional>

PLATFORM_REGISTER_COMPONENT(game::ResManager)

namespace game {

namespace {

// The bundle file `bundleName` of the streaming-assets folder, or null, with its faults logged. Null
// without a log line when the engine has no asset root, where nothing loads.
std::unique_ptr<platform::AssetBundle> LoadBundleFile(std::string_view bundleName) {
    const std::optional<platform::AssetRoot>& root = platform::Engine::Current().assets().root();
    if (!root) return nullptr;
    platform::AssetErrors errors;
    std::unique_ptr<platform::AssetBundle> bundle =
        platform::AssetBundle::LoadFromFile(*root, bundleName, errors);
    for (const platform::AssetError& error : errors) platform::Log::Warning(error.ToString());
    return bundle;
}

ResManager::AtlasObjects RefsTo(const std::vector<platform::Object*>& objects) {
    return ResManager::AtlasObjects(objects.begin(), objects.end());
}

}  // namespace

void ResManager::OnCreate() {
    if (!SingletonCreate()) return;
    manifestBundle_ = LoadBundleFile(platform::Engine::Current().projectSettings().buildTarget);
    if (manifestBundle_)
        m_manifest = manifestBundle_->LoadAsset<platform::AssetBundleManifest>(
            platform::AssetBundleManifest::AssetName);
}

platform::Sprite* ResManager::LoadSprite(std::string_view atlasPath, std::string_view spriteName,
                                         bool isResources) {
    if (auto cached = m_atlasDic.find(atlasPath); cached != m_atlasDic.end())
        if (platform::Sprite* sprite = SpriteAtlas(cached->second, spriteName)) return sprite;
    const AtlasObjects& atlas =
        m_atlasDic.insert_or_assign(std::string(atlasPath), LoadAtlas(atlasPath, isResources)).first->second;
    return SpriteAtlas(atlas, spriteName);
}

ResManager::AtlasObjects ResManager::LoadAtlas(std::string_view atlasPath, bool isResources) {
    if (isResources) {
        std::vector<platform::Object*> objects = platform::Resources::LoadAll(atlasPath);
        // The cache holds on to its atlases: unloading unused assets leaves them be.
        for (platform::Object* object : objects)
            object->SetHideFlags(object->hideFlags() | platform::HideFlags::DontUnloadUnusedAsset);
        return RefsTo(objects);
    }
    std::unique_ptr<platform::AssetBundle> bundle = LoadBundleFile(atlasPath);
    if (!bundle) return {};
    AtlasObjects atlas = RefsTo(bundle->LoadAllAssets());
    atlasBundles_.push_back(std::move(bundle));
    return atlas;
}

platform::Sprite* ResManager::SpriteAtlas(const AtlasObjects& atlas, std::string_view spriteName) {
    for (const platform::Ref<platform::Object>& object : atlas)
        if (auto* sprite = dynamic_cast<platform::Sprite*>(object.get());
            sprite && sprite->name() == spriteName)
            return sprite;
    platform::Log::Warning("No elves named " + std::string(spriteName) + "were found in the atlas");
    return nullptr;
}

void ResManager::DeleteAtlas(std::string_view atlasPath) {
    auto cached = m_atlasDic.find(atlasPath);
    if (cached == m_atlasDic.end()) return;
    // Forgotten here, the objects are the engine's to unload once nothing else uses them.
    for (const platform::Ref<platform::Object>& object : cached->second)
        if (platform::Object* alive = object.get())
            alive->SetHideFlags(platform::Without(alive->hideFlags(), platform::HideFlags::DontUnloadUnusedAsset));
    m_atlasDic.erase(cached);
}

platform::AssetBundle* ResManager::LoadAssetBundle(std::string_view abName) {
    auto cached = m_abDic.find(abName);
    if (cached == m_abDic.end()) cached = m_abDic.emplace(std::string(abName), LoadBundleFile(abName)).first;
    platform::AssetBundle* bundle = cached->second.get();
    // Stored before its dependencies are followed, so that a cycle ends. The dependencies are checked on
    // every call, also for a bundle that was cached already.
    for (const std::string& dependency : m_manifest->GetAllDependencies(abName))
        if (!m_abDic.contains(dependency)) LoadAssetBundle(dependency);
    return bundle;
}

}  // namespace game
