// The resource loader on real files: a temporary asset folder written by each test, whose atlases cut a copy
// of the generated interface texture, and the game's own built assets.

#include "core/ResManager.h"
#include "platform/app/Engine.h"
#include "platform/app/Log.h"
#include "platform/assets/AssetBundleManifest.h"
#include "platform/assets/Texture.h"
#include "support/TempFolder.h"
#include "platform/scene/GameObject.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace game::testing {
namespace {

namespace fs = std::filesystem;
using platform::AssetBundle;
using platform::AssetBundleManifest;
using platform::LogLevel;
using platform::LogLine;
using platform::Sprite;

// The build passes this path in. It supplies the texture that the fixture copies and serves as the
// asset root of the last test.
const fs::path builtAssets = MEDEVAC_BUILD_ASSETS;
// Tests that start with default settings find their manifest only because this equals the default
// build target, which names the manifest bundle.
constexpr const char* desktopTarget = "StandaloneLinux64";

// An atlas of three sprites, as a resource file or as the asset of a bundle (whose paths start in
// StreamingAssets/).
std::string AtlasJson(const std::string& texture) {
    // The sprite order matters. Loading gives the texture first and then the sprites as listed, so
    // ui_green is object 1, ui_red 2 and ui_Purple 3, and tests below index by those positions.
    return R"({"kind": "atlas", "texture": ")" + texture + R"(", "sprites": [
      {"name": "ui_green", "rect": [0, 0, 16, 16]}, {"name": "ui_red", "rect": [16, 0, 16, 16]},
      {"name": "ui_Purple", "rect": [32, 0, 16, 16]}]})";
}

// Both optional parts are pasted into the JSON as they are, so callers bring their own quotes:
// R"("base")" becomes ["base"], and the defaults give an empty list and an empty object.
std::string BundleFile(const std::string& name, const std::string& dependencies = "",
                       const std::string& assets = "") {
    return R"({"bundle": ")" + name + R"(", "dependencies": [)" + dependencies + R"(], "assets": {)" +
           assets + "}}";
}

// Log lines are compared whole, level and text, so this has to reproduce the loader's message to
// the character. The name goes in unchanged, even when it is empty.
LogLine NotFound(const std::string& spriteName) {
    return {LogLevel::Warning, "No elves named " + spriteName + "were found in the atlas"};
}

// Gives each test its own asset folder, which starts with one atlas, "ui", and one template,
// "GUI/main_ui". There are no bundles and no manifest until a test writes them, and no engine
// until it calls Start.
class ResManagerTest : public ::testing::Test {
protected:
    ResManagerTest() {
        fs::create_directories(folder / "Resources");
        fs::copy_file(builtAssets / "Resources/ui.png", folder / "Resources/sheet.png");
        Write("Resources/ui.json", AtlasJson("sheet.png"));
        // An empty JSON object is enough for the path to load as a GameObject.
        Write("Resources/GUI/main_ui.json", "{}");
    }

    void Write(const std::string& relative, const std::string& content) const {
        // Makes missing folders first; StreamingAssets, for one, is not created by the
        // constructor.
        fs::create_directories((folder / relative).parent_path());
        platform::testing::WriteBytes(folder / relative, content);
    }

    // The manifest bundle of a build target, for bundles with these direct dependencies.
    void WriteManifest(AssetBundleManifest::DependencyTable direct,
                       const std::string& target = desktopTarget) {
        // The target names both the file and the bundle inside it. Only direct links go in; the
        // manifest works out the indirect ones.
        Write(std::string(AssetBundle::Folder) + "/" + target,
              AssetBundleManifest::FromDirectDependencies(std::move(direct))->ToBundleFile(target));
    }

    // Bundles "ui_extra" -> "common" -> "base", and their manifest.
    void WriteBundleChain() {
        Write("StreamingAssets/base", BundleFile("base"));
        Write("StreamingAssets/common", BundleFile("common", R"("base")"));
        Write("StreamingAssets/ui_extra", BundleFile("ui_extra", R"("common")"));
        // The links are stated twice, in the bundle files and here, so a change to the chain has
        // to be made in both places.
        WriteManifest({{"base", {}}, {"common", {"base"}}, {"ui_extra", {"common"}}});
    }

    // Starts an engine on the temporary folder, unless the settings bring their own root, and
    // returns its resource service. The manifest is read by the time this returns, so write it
    // beforehand. The reference is good only while this engine lives.
    ResManager& Start(platform::EngineSettings settings = {}) {
        if (!settings.assetRoot) settings.assetRoot = platform::AssetRoot(folder.path());
        engine = std::make_unique<platform::Engine>(settings);
        ResManager* service = ResManager::Instance();
        // A fatal gtest assertion cannot be used in a function that returns a value, so a missing
        // service is thrown instead.
        if (!service) throw std::logic_error("no ResManager");
        return *service;
    }

    // Covers everything logged since the fixture was built or the log was last cleared, including
    // warnings from starting the engine.
    std::vector<std::string> Warnings() const {
        std::vector<std::string> texts;
        for (const LogLine& line : log.lines())
            if (line.level == LogLevel::Warning) texts.push_back(line.text);
        return texts;
    }

    // Members are destroyed in reverse order, so the engine goes first, while the log capture and
    // the folder it reads from still exist.
    platform::testing::TempFolder folder;
    platform::LogCapture log;
    std::unique_ptr<platform::Engine> engine;
};

// --- LoadAsset ---

TEST_F(ResManagerTest, LoadAssetGivesTheResourceAtThePathWhateverTheAssetName) {
    ResManager& res = Start();
    platform::GameObject* overlay = res.LoadAsset<platform::GameObject>("GUI/main_ui", "main_ui");
    ASSERT_NE(overlay, nullptr);
    // Empty, unrelated and differently cased asset names all give the same object, so only the
    // path selects the resource, and loading it again makes no second copy.
    for (const char* assetName : {"", "level3", "GUI/main_ui", "main_UI"})
        EXPECT_EQ(res.LoadAsset<platform::GameObject>("GUI/main_ui", assetName), overlay) << assetName;
    // Nothing at the path gives null, whereas a resource of another type than the one requested
    // throws.
    EXPECT_EQ(res.LoadAsset<platform::GameObject>("GUI/absent", "main_ui"), nullptr);
    EXPECT_THROW(res.LoadAsset<Sprite>("GUI/main_ui", "main_ui"), platform::AssetCastError);
}

// --- the manifest ---

struct ManifestCase {
    const char* buildTarget;
    const char* manifestFile;  // the manifest bundle written into StreamingAssets/
    bool loaded;
};

TEST_F(ResManagerTest, TheManifestComesFromTheBundleNamedAfterTheBuildTarget) {
    // The third case has a valid manifest, but under a name other than the build target's, so it
    // must not be found.
    const std::vector<ManifestCase> cases = {
        {desktopTarget, desktopTarget, true},
        {"Android", "Android", true},
        {"Android", desktopTarget, false},
    };
    for (const ManifestCase& manifest : cases) {
        SCOPED_TRACE(std::string(manifest.buildTarget) + " with " + manifest.manifestFile);
        // The cases share one folder. Without this, the Android manifest of the second case would
        // still be there in the third, which expects none to load.
        fs::remove_all(folder / "StreamingAssets");
        WriteManifest({{"common", {}}}, manifest.manifestFile);
        platform::EngineSettings settings;
        settings.project.buildTarget = manifest.buildTarget;
        // Start builds the new engine before the assignment releases the old one, so the old one
        // is ended here to keep two from being alive at once.
        engine.reset();
        ResManager& res = Start(settings);
        ASSERT_EQ(res.m_manifest != nullptr, manifest.loaded);
        if (manifest.loaded) {
            EXPECT_EQ(res.m_manifest->GetAllAssetBundles(), std::vector<std::string>{"common"});
        }
    }
}

TEST_F(ResManagerTest, WithoutAManifestResourcesAndSpritesStillLoadButBundlesCannot) {
    // The bundle file exists, so the exception at the end can only come from the missing manifest.
    Write("StreamingAssets/common", BundleFile("common"));
    ResManager& res = Start();
    EXPECT_EQ(res.m_manifest, nullptr);
    EXPECT_EQ(Warnings().size(), 1u) << "the missing manifest bundle is reported";

    EXPECT_NE(res.LoadAsset<platform::GameObject>("GUI/main_ui", "main_ui"), nullptr);
    EXPECT_NE(res.LoadSprite("ui", "ui_green", true), nullptr);
    EXPECT_THROW(res.LoadAssetBundle("common"), platform::MissingReference);
}

TEST_F(ResManagerTest, AManifestBundleWithoutTheManifestLeavesItNone) {
    // The file has the manifest's name and is a valid bundle, but it holds no assets, so there is
    // no manifest to take out of it.
    Write("StreamingAssets/StandaloneLinux64", BundleFile(desktopTarget));
    EXPECT_EQ(Start().m_manifest, nullptr);
}

// --- sprites ---

TEST_F(ResManagerTest, SpritesOfOneAtlasComeFromOneCachedLoad) {
    // From a bundle file the atlas is read straight from disk, so a second load would miss the file.
    Write("StreamingAssets/hud",
          BundleFile("hud", "", R"("interface": )" + AtlasJson("../Resources/sheet.png")));
    // Starting without a manifest logs a warning, which would spoil the empty list of warnings
    // expected at the end.
    WriteManifest({{"hud", {}}});
    ResManager& res = Start();
    Sprite* green = res.LoadSprite("hud", "ui_green", false);
    fs::remove(folder / "StreamingAssets/hud");
    Sprite* red = res.LoadSprite("hud", "ui_red", false);

    ASSERT_NE(green, nullptr);
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(green->name(), "ui_green");
    EXPECT_EQ(red->name(), "ui_red");
    // One shared texture object shows that both sprites come from the same load.
    EXPECT_EQ(red->texture().get(), green->texture().get());
    ASSERT_EQ(res.m_atlasDic.size(), 1u);
    EXPECT_EQ(res.m_atlasDic.begin()->first, "hud");
    EXPECT_EQ(res.m_atlasDic.begin()->second.size(), 4u) << "the texture and three sprites";
    EXPECT_EQ(Warnings(), std::vector<std::string>{});
}

TEST_F(ResManagerTest, AResourceAtlasIsCachedUnderItsPath) {
    ResManager& res = Start();
    Sprite* green = res.LoadSprite("ui", "ui_green", true);
    Sprite* purple = res.LoadSprite("ui", "ui_Purple", true);
    ASSERT_NE(green, nullptr);
    ASSERT_NE(purple, nullptr);
    EXPECT_EQ(purple->name(), "ui_Purple");
    ASSERT_EQ(res.m_atlasDic.count("ui"), 1u);
    // The cache keeps the order of loading: the texture at 0, then the sprites as the file lists
    // them, which puts ui_green at 1 and ui_Purple at 3.
    const ResManager::AtlasObjects& atlas = res.m_atlasDic.at("ui");
    ASSERT_EQ(atlas.size(), 4u);
    EXPECT_NE(dynamic_cast<platform::Texture*>(atlas[0].get()), nullptr);
    EXPECT_EQ(atlas[1].get(), green);
    EXPECT_EQ(atlas[3].get(), purple);
}

TEST_F(ResManagerTest, AMissingSpriteIsNoneWithTheWarningAndMakesACachedAtlasLoadAgain) {
    ResManager& res = Start();
    // Names match exactly and with case.
    for (const char* name : {"ui_blue", "UI_GREEN", "ui_green ", ""}) {
        log.Clear();
        // Each name has to start uncached. Otherwise the atlas left by the previous name would
        // make the first look-up search twice. Clearing the log also drops the warning about the
        // absent manifest.
        res.m_atlasDic.clear();
        EXPECT_EQ(res.LoadSprite("ui", name, true), nullptr) << name;
        EXPECT_EQ(log.lines(), std::vector<LogLine>{NotFound(name)}) << "not cached yet: one search";
        log.Clear();
        EXPECT_EQ(res.LoadSprite("ui", name, true), nullptr) << name;
        EXPECT_EQ(log.lines(), (std::vector<LogLine>{NotFound(name), NotFound(name)}))
            << "cached: searched, loaded again, searched again";
    }
}

TEST_F(ResManagerTest, AnAtlasThatCannotLoadIsCachedEmpty) {
    ResManager& res = Start();
    EXPECT_EQ(res.LoadSprite("absent", "ui_green", true), nullptr);
    // The other source is requested under the same name, yet it meets the entry left by the first
    // call: the cache key is the name alone.
    EXPECT_EQ(res.LoadSprite("absent", "ui_green", false), nullptr);
    ASSERT_EQ(res.m_atlasDic.count("absent"), 1u);
    EXPECT_TRUE(res.m_atlasDic.at("absent").empty());
    // The first call searches once. The second finds the cached empty atlas, searches it, loads
    // again and searches again, which makes 1 + 2 = 3 warnings.
    EXPECT_EQ(log.Count(NotFound("ui_green").text), 3u);
}

TEST_F(ResManagerTest, SpriteAtlasSkipsObjectsThatAreGoneOrNotSprites) {
    ResManager& res = Start();
    ASSERT_NE(res.LoadSprite("ui", "ui_green", true), nullptr);
    // This is a copy, so the insertion below leaves the cached atlas alone.
    ResManager::AtlasObjects atlas = res.m_atlasDic.at("ui");
    // A scene object of a sprite's name is not a sprite.
    atlas.insert(atlas.begin(), platform::GameObject::Create("ui_red"));
    Sprite* red = ResManager::SpriteAtlas(atlas, "ui_red");
    ASSERT_NE(red, nullptr);
    // The inserted object moves everything up by one: scene object 0, texture 1, ui_green 2,
    // ui_red 3.
    EXPECT_EQ(red, atlas[3].get());

    // Forgotten by the cache and unloaded with nothing referring to it, the atlas reads as gone.
    res.DeleteAtlas("ui");
    // The copied list does not keep the assets loaded. Only the cache did, which is why the atlas
    // had to be deleted from it before this call.
    platform::Resources::UnloadUnusedAssets();
    log.Clear();
    // The scene object named ui_red is still in the list, so the search must again pass over it as
    // well as over the entries that are gone.
    EXPECT_EQ(ResManager::SpriteAtlas(atlas, "ui_red"), nullptr);
    EXPECT_EQ(log.lines(), std::vector<LogLine>{NotFound("ui_red")});
}

TEST_F(ResManagerTest, DeleteAtlasForgetsOnlyThatAtlas) {
    // Both atlases cut the same texture but are cached under separate names, so deleting one must
    // leave the other.
    Write("Resources/hud.json", AtlasJson("sheet.png"));
    ResManager& res = Start();
    ASSERT_NE(res.LoadSprite("ui", "ui_green", true), nullptr);
    ASSERT_NE(res.LoadSprite("hud", "ui_green", true), nullptr);
    // Deleting a name that was never cached changes nothing.
    res.DeleteAtlas("absent");
    EXPECT_EQ(res.m_atlasDic.size(), 2u);
    res.DeleteAtlas("ui");
    ASSERT_EQ(res.m_atlasDic.size(), 1u);
    EXPECT_EQ(res.m_atlasDic.count("hud"), 1u);
    EXPECT_NE(res.LoadSprite("ui", "ui_red", true), nullptr) << "a forgotten atlas loads again";
    EXPECT_EQ(res.m_atlasDic.size(), 2u);
}

TEST_F(ResManagerTest, CachedAtlasesOutliveUnloadingUnusedAssetsUntilDeleted) {
    ResManager& res = Start();
    // A Ref reads as false once its object is unloaded, so it can be tested afterwards where a raw
    // pointer would dangle. It does not keep the sprite loaded, as the last check shows.
    platform::Ref<Sprite> green = res.LoadSprite("ui", "ui_green", true);
    ASSERT_TRUE(green);
    // Drops the start-up warning about the absent manifest, so that the check below covers only
    // the second look-up.
    log.Clear();
    platform::Resources::UnloadUnusedAssets();
    EXPECT_EQ(res.LoadSprite("ui", "ui_green", true), green.get()) << "the cache kept its atlas loaded";
    EXPECT_TRUE(Warnings().empty());

    res.DeleteAtlas("ui");
    platform::Resources::UnloadUnusedAssets();
    EXPECT_FALSE(green) << "a forgotten atlas goes with the next unload";
}

// --- bundles ---

TEST_F(ResManagerTest, ABundleLoadsWithAllItsDependencies) {
    // Only ui_extra is requested. The base bundle is a dependency of common, so its presence in
    // the cache shows that indirect dependencies are followed.
    WriteBundleChain();
    ResManager& res = Start();
    AssetBundle* extra = res.LoadAssetBundle("ui_extra");
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(extra->name(), "ui_extra");
    std::vector<std::string> cached;
    for (const auto& [name, bundle] : res.m_abDic) {
        ASSERT_NE(bundle, nullptr) << name;
        EXPECT_EQ(bundle->name(), name);
        cached.push_back(name);
    }
    EXPECT_EQ(cached, (std::vector<std::string>{"base", "common", "ui_extra"}));
    EXPECT_EQ(res.LoadAssetBundle("ui_extra"), extra) << "cached";
}

TEST_F(ResManagerTest, ADependencyAlreadyLoadedIsNotLoadedAgain) {
    WriteBundleChain();
    ResManager& res = Start();
    AssetBundle* common = res.LoadAssetBundle("common");
    ASSERT_NE(common, nullptr);
    // The two entries are common itself and base, which it brought in.
    ASSERT_EQ(res.m_abDic.size(), 2u);
    AssetBundle* base = res.m_abDic.at("base").get();
    // Loading either again from disk would now fail.
    fs::remove(folder / "StreamingAssets/common");
    fs::remove(folder / "StreamingAssets/base");

    ASSERT_NE(res.LoadAssetBundle("ui_extra"), nullptr);
    // The same addresses as before show that the entries were kept and not replaced.
    EXPECT_EQ(res.m_abDic.at("common").get(), common);
    EXPECT_EQ(res.m_abDic.at("base").get(), base);
    EXPECT_EQ(Warnings(), std::vector<std::string>{});
}

TEST_F(ResManagerTest, ACachedBundleStillGetsADependencyThatWentMissing) {
    WriteBundleChain();
    ResManager& res = Start();
    AssetBundle* extra = res.LoadAssetBundle("ui_extra");
    // Removes only the cache entry of the deepest dependency; ui_extra and common stay cached.
    res.m_abDic.erase("base");
    // Finding ui_extra in the cache must not end the call early: its dependencies are still
    // checked, and base is put back.
    EXPECT_EQ(res.LoadAssetBundle("ui_extra"), extra);
    ASSERT_EQ(res.m_abDic.count("base"), 1u);
    EXPECT_NE(res.m_abDic.at("base"), nullptr);
}

TEST_F(ResManagerTest, DependencyCyclesEnd) {
    Write("StreamingAssets/left", BundleFile("left", R"("right")"));
    Write("StreamingAssets/right", BundleFile("right", R"("left")"));
    // Each bundle needs the other, so following the links without noting what was already visited
    // would never finish.
    WriteManifest({{"left", {"right"}}, {"right", {"left"}}});
    ResManager& res = Start();
    ASSERT_NE(res.LoadAssetBundle("left"), nullptr);
    EXPECT_EQ(res.m_abDic.size(), 2u);
    EXPECT_NE(res.m_abDic.at("right"), nullptr);
}

TEST_F(ResManagerTest, ABundleThatCannotLoadIsNoneWithItsFaultAndIsNotTriedAgain) {
    // An empty manifest is enough. With none, the load would throw instead of returning null, and
    // starting would add a warning to the count.
    WriteManifest({});
    ResManager& res = Start();
    EXPECT_EQ(res.LoadAssetBundle("absent"), nullptr);
    EXPECT_EQ(Warnings().size(), 1u);
    // The file now exists, so a second null without a new warning shows that the failure itself
    // was cached.
    Write("StreamingAssets/absent", BundleFile("absent"));
    EXPECT_EQ(res.LoadAssetBundle("absent"), nullptr);
    EXPECT_EQ(Warnings().size(), 1u);
}

// --- the game's own assets ---

TEST(ResManagerOnTheGameAssets, ReadsTheManifestAndLoadsSpritesAndBundles) {
    platform::AssetErrors errors;
    std::optional<platform::ProjectSettings> project =
        platform::LoadProjectSettings(platform::AssetRoot(builtAssets), errors);
    ASSERT_TRUE(project) << (errors.empty() ? "" : errors[0].ToString());
    platform::EngineSettings settings;
    // The build's own project settings carry the build target, and that decides which manifest
    // bundle is opened.
    settings.project = *project;
    settings.assetRoot = platform::AssetRoot(builtAssets);
    // Capturing begins before the engine exists, so warnings from its start count in the final
    // check too.
    platform::LogCapture log;
    platform::Engine engine(settings);
    ResManager* res = ResManager::Instance();
    ASSERT_NE(res, nullptr);
    ASSERT_NE(res->m_manifest, nullptr);

    // Two sprites of the interface atlas, whichever the art holds.
    std::vector<std::string> spriteNames;
    // Loads directly, past the service and its cache, so the single cached atlas expected below
    // comes from the LoadSprite calls alone.
    for (platform::Object* object : platform::Resources::LoadAll("ui"))
        if (auto* sprite = dynamic_cast<Sprite*>(object)) spriteNames.push_back(sprite->name());
    ASSERT_GE(spriteNames.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        Sprite* sprite = res->LoadSprite("ui", spriteNames[i], true);
        ASSERT_NE(sprite, nullptr) << spriteNames[i];
        EXPECT_EQ(sprite->name(), spriteNames[i]);
    }
    EXPECT_EQ(res->m_atlasDic.size(), 1u);

    for (const std::string& bundle : res->m_manifest->GetAllAssetBundles()) {
        EXPECT_NE(res->LoadAssetBundle(bundle), nullptr) << bundle;
        // After each bundle is loaded, all its dependencies, direct or indirect, must have an
        // entry in the cache.
        for (const std::string& dependency : res->m_manifest->GetAllDependencies(bundle))
            EXPECT_EQ(res->m_abDic.count(dependency), 1u) << bundle << " needs " << dependency;
    }
    // One warning anywhere in the run, from start-up to the last bundle, fails the test.
    for (const LogLine& line : log.lines()) EXPECT_NE(line.level, LogLevel::Warning) << line.text;
}

}  // namespace
}  // namespace game::testing
