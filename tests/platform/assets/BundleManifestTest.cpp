// The manifest of bundle dependencies: how it follows dependencies, the file it is kept in, the build step
// that writes it, and the manifest and example bundles of the build's own asset folder.

#include "AssetFixture.h"
#include "platform/assets/AssetBundle.h"
#include "platform/assets/AssetBundleManifest.h"
#include "platform/assets/Sprite.h"
#include "support/RunCommand.h"

#include <filesystem>
#include <map>

namespace assets_test {
namespace {

using Names = std::vector<std::string>;

// Direct dependencies and, for each bundle, the full list expected from them, in order.
struct Graph {
    const char* what;
    AssetBundleManifest::DependencyTable direct;
    AssetBundleManifest::DependencyTable all;  // expected
};

TEST(BundleManifest, AllDependenciesFollowEveryPathOnceAndEndAtCycles) {
    // In the expected lists a bundle comes after what it needs: in the chain, a gives c and then
    // b. The diamond reaches d by two paths but lists it once. In the cycle of three, x leads to
    // y, then z, then back to x, where the walk stops, leaving z and y. A bundle does not appear
    // in its own list, even when it names itself.
    const Graph graphs[] = {
        {"chain", {{"a", {"b"}}, {"b", {"c"}}, {"c", {}}}, {{"a", {"c", "b"}}, {"b", {"c"}}, {"c", {}}}},
        {"diamond",
         {{"a", {"b", "c"}}, {"b", {"d"}}, {"c", {"d"}}, {"d", {}}},
         {{"a", {"d", "b", "c"}}, {"b", {"d"}}, {"c", {"d"}}, {"d", {}}}},
        {"cycle of three",
         {{"x", {"y"}}, {"y", {"z"}}, {"z", {"x"}}},
         {{"x", {"z", "y"}}, {"y", {"x", "z"}}, {"z", {"y", "x"}}}},
        {"on itself", {{"a", {"a"}}}, {{"a", {}}}},
        {"into a cycle", {{"d", {"a"}}, {"a", {"b"}}, {"b", {"a"}}}, {{"d", {"b", "a"}}, {"a", {"b"}}, {"b", {"a"}}}},
    };
    for (const Graph& graph : graphs) {
        SCOPED_TRACE(graph.what);
        auto manifest = AssetBundleManifest::FromDirectDependencies(graph.direct);
        EXPECT_EQ(manifest->name(), "AssetBundleManifest");
        for (const auto& [bundle, expected] : graph.all) {
            EXPECT_EQ(manifest->GetAllDependencies(bundle), expected) << bundle;
            // Direct dependencies come back as given, so the bundle that names itself still lists
            // itself here, though its full list is empty.
            EXPECT_EQ(manifest->GetDirectDependencies(bundle), graph.direct.at(bundle)) << bundle;
        }
    }
}

TEST(BundleManifest, ABundleItDoesNotKnowHasNoDependencies) {
    auto manifest = AssetBundleManifest::FromDirectDependencies({{"a", {"b"}}, {"b", {}}});
    EXPECT_EQ(manifest->GetAllAssetBundles(), (Names{"a", "b"}));
    // An unknown name gives an empty list, not an exception, so the answer does not tell it apart
    // from a known bundle without dependencies such as b.
    EXPECT_TRUE(manifest->GetAllDependencies("ghost").empty());
    EXPECT_TRUE(manifest->GetDirectDependencies("ghost").empty());
}

TEST(BundleManifest, ItsBundleFileLoadsBackAsTheSameManifest) {
    AssetFolder folder;
    // The table has a cycle of a, b and c as well as d, which needs nothing: the cycle must
    // survive the file, and d must not be dropped for its empty list.
    auto written = AssetBundleManifest::FromDirectDependencies({{"a", {"b"}}, {"b", {"c"}}, {"c", {"a"}}, {"d", {}}});
    // The name inside the file and the file's own name must agree, because loading a bundle
    // compares them.
    folder.Write("StreamingAssets/Android", written->ToBundleFile("Android"));
    AssetErrors errors;
    std::unique_ptr<AssetBundle> bundle = AssetBundle::LoadFromFile(AssetRoot(folder.path()), "Android", errors);
    ASSERT_NE(bundle, nullptr) << (errors.empty() ? "" : errors[0].ToString());
    auto* read = bundle->LoadAsset<AssetBundleManifest>("AssetBundleManifest");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetAllAssetBundles(), written->GetAllAssetBundles());
    for (const std::string& name : written->GetAllAssetBundles()) {
        EXPECT_EQ(read->GetDirectDependencies(name), written->GetDirectDependencies(name)) << name;
        EXPECT_EQ(read->GetAllDependencies(name), written->GetAllDependencies(name)) << name;
    }
}

TEST(BundleManifest, FaultsOfAManifestNameTheValue) {
    // The faults sit at three depths: the whole list of bundles, the dependencies of one bundle,
    // and an unknown key of one bundle. The pointers start at the top of the bundle file, so they
    // pass through /assets/AssetBundleManifest first.
    const std::array<std::pair<const char*, const char*>, 3> cases = {{
        {R"({"kind": "manifest", "bundles": []})", "/assets/AssetBundleManifest/bundles"},
        {R"({"kind": "manifest", "bundles": {"a": {"dependencies": [1]}}})",
         "/assets/AssetBundleManifest/bundles/a/dependencies"},
        {R"({"kind": "manifest", "bundles": {"a": {"needs": []}}})", "/assets/AssetBundleManifest/bundles/a/needs"},
    }};
    AssetFolder folder;
    for (const auto& [manifest, pointer] : cases) {
        SCOPED_TRACE(manifest);
        // Each case overwrites the same file, which works because every load here reads it anew.
        folder.Write("StreamingAssets/Android",
                     std::string(R"({"bundle": "Android", "assets": {"AssetBundleManifest": )") + manifest + "}}");
        AssetErrors errors;
        EXPECT_EQ(AssetBundle::LoadFromFile(AssetRoot(folder.path()), "Android", errors), nullptr);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].pointer, pointer);
    }
}

// Runs the real tool as a process of its own, so the tests see its exit code and output. The
// quotes keep a path with spaces together as one argument.
platform::testing::RunResult RunManifestTool(const std::filesystem::path& root) {
    return platform::testing::RunCommand(std::string(MEDEVAC_BUNDLE_MANIFEST_TOOL) + " '" + root.string() + "'");
}

// dependencies is pasted in as raw JSON, so a test can also pass something that is not a list.
std::string BundleFile(const std::string& name, const std::string& dependencies) {
    return R"({"bundle": ")" + name + R"(", "dependencies": )" + dependencies + R"(, "assets": {}})";
}

TEST(BundleManifestTool, WritesEveryBundlesDependenciesIntoTheBuildTargetsBundle) {
    AssetFolder folder;
    // The build target names the file the tool writes, here StreamingAssets/Android.
    folder.Write("ProjectSettings.json", R"({"buildTarget": "Android"})");
    folder.Write("StreamingAssets/a", BundleFile("a", R"(["b"])"));
    folder.Write("StreamingAssets/b", BundleFile("b", R"(["c"])"));
    folder.Write("StreamingAssets/c", BundleFile("c", R"(["a"])"));
    folder.Write("StreamingAssets/d", BundleFile("d", R"(["a"])"));
    // This file lies among the bundles but must neither stop the tool nor appear in the list of
    // bundles below.
    folder.Write("StreamingAssets/notes.txt", "not a bundle");

    auto run = RunManifestTool(folder.path());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    AssetErrors errors;
    auto bundle = AssetBundle::LoadFromFile(AssetRoot(folder.path()), "Android", errors);
    ASSERT_NE(bundle, nullptr) << (errors.empty() ? "" : errors[0].ToString());
    auto* manifest = bundle->LoadAsset<AssetBundleManifest>("AssetBundleManifest");
    ASSERT_NE(manifest, nullptr);
    EXPECT_EQ(manifest->GetAllAssetBundles(), (Names{"a", "b", "c", "d"}));
    EXPECT_EQ(manifest->GetDirectDependencies("d"), (Names{"a"}));
    // From d the walk goes to a, b and c, and c leads back to a, where it stops. Listed with the
    // needed bundles first, that is c, b, a.
    EXPECT_EQ(manifest->GetAllDependencies("d"), (Names{"c", "b", "a"}));
    EXPECT_EQ(manifest->GetAllDependencies("a"), (Names{"c", "b"}));

    // Running again reads the bundles, not its own manifest.
    ASSERT_EQ(RunManifestTool(folder.path()).exitCode, 0);
    // Assigning the new bundle destroys the first one, so the manifest pointer taken from it is
    // not used from here on.
    bundle = AssetBundle::LoadFromFile(AssetRoot(folder.path()), "Android", errors);
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(bundle->LoadAsset<AssetBundleManifest>("AssetBundleManifest")->GetAllAssetBundles(),
              (Names{"a", "b", "c", "d"}));
}

TEST(BundleManifestTool, RefusesFaultyBundlesAndWritesNothing) {
    // A name without a bundle is reported at its place in the list, /dependencies/0, while a value
    // that is no list is reported at /dependencies.
    const std::array<std::pair<const char*, const char*>, 2> cases = {{
        {R"(["ghost"])", "StreamingAssets/a: /dependencies/0: there is no bundle 'ghost'"},
        {R"("b")", "StreamingAssets/a: /dependencies: expected a list of bundle names"},
    }};
    for (const auto& [dependencies, fault] : cases) {
        SCOPED_TRACE(fault);
        // A fresh folder for each case, so that a file left by one could not decide the check of
        // the next.
        AssetFolder folder;
        folder.Write("StreamingAssets/a", BundleFile("a", dependencies));
        folder.Write("StreamingAssets/b", BundleFile("b", "[]"));
        auto run = RunManifestTool(folder.path());
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.output.find(fault), std::string::npos) << run.output;
        // No ProjectSettings.json names a target in this folder, so the file looked for is not
        // Android as in the test above.
        EXPECT_FALSE(std::filesystem::exists(folder.path() / "StreamingAssets/StandaloneLinux64"));
    }
}

TEST(BuildAssets, TheManifestListsTheExampleBundlesAndTheyLoadWithTheInterfaceSprites) {
    AssetRoot root(MEDEVAC_BUILD_ASSETS);
    AssetErrors errors;
    // The manifest's bundle carries the name of the default build target, taken from settings that
    // were never loaded.
    auto manifestBundle = AssetBundle::LoadFromFile(root, ProjectSettings{}.buildTarget, errors);
    ASSERT_NE(manifestBundle, nullptr) << (errors.empty() ? "" : errors[0].ToString());
    auto* manifest = manifestBundle->LoadAsset<AssetBundleManifest>("AssetBundleManifest");
    ASSERT_NE(manifest, nullptr);
    EXPECT_EQ(manifest->GetAllAssetBundles(), (Names{"common", "ui_extra"}));
    EXPECT_EQ(manifest->GetAllDependencies("ui_extra"), (Names{"common"}));
    EXPECT_TRUE(manifest->GetAllDependencies("common").empty());

    // The bundles cut the generated interface texture where the interface atlas has the same sprites.
    EngineSettings settings;
    settings.assetRoot = root;
    // Resources::LoadAll is called without naming an engine, so this one must be running before
    // the call.
    Engine engine(settings);
    std::map<std::string, RectInt> atlasRects;
    // The result also holds the atlas's texture, which the cast leaves out.
    for (Object* object : Resources::LoadAll("ui"))
        if (auto* sprite = dynamic_cast<Sprite*>(object)) atlasRects[sprite->name()] = sprite->rect();
    int sprites = 0;
    for (const std::string& name : manifest->GetAllAssetBundles()) {
        auto bundle = AssetBundle::LoadFromFile(root, name, errors);
        ASSERT_NE(bundle, nullptr) << (errors.empty() ? "" : errors[0].ToString());
        // The manifest is a second record of what the bundles say themselves, and the two must
        // agree.
        EXPECT_EQ(bundle->dependencies(), manifest->GetDirectDependencies(name));
        for (Object* object : bundle->LoadAllAssets()) {
            auto* sprite = dynamic_cast<Sprite*>(object);
            if (!sprite) continue;
            ++sprites;
            // The name is checked first because operator[] would add an empty rectangle for a
            // missing one and hide the real cause.
            ASSERT_TRUE(atlasRects.contains(sprite->name())) << sprite->name();
            EXPECT_EQ(sprite->rect(), atlasRects[sprite->name()]) << sprite->name();
        }
    }
    // Without the count the test would also pass if the bundles held no sprites, since the loop
    // would compare nothing.
    EXPECT_EQ(sprites, 3);
}

}  // namespace
}  // namespace assets_test
