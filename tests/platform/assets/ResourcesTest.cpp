/*
 * Checks how templates are found by path, and when Resources::UnloadUnusedAssets drops them again.
 * The tests write JSON into the fixture's folder, start the engine and watch the loaded templates
 * through Ref handles, which turn false once their object is gone. A template stays loaded while a
 * live object refers to it, directly or through other templates, while a copy of it lives, or
 * while a flag holds it. Holder is the link in those chains, because its one field can refer to a
 * template.
 */
#include "AssetFixture.h"

#include "platform/scene/World.h"

namespace assets_test {
namespace {

// A component whose only job is to refer to another object, so that a test can build chains of
// references from JSON or in code.
class Holder : public Behaviour {
    PLATFORM_COMPONENT(Holder)

public:
    Ref<GameObject> prefab;
    void VisitFields(FieldVisitor& v) override {
        Behaviour::VisitFields(v);
        // The string is the key under which the JSON in these tests sets the field, so the two
        // must change together.
        v.Field("prefab", prefab);
    }
};

}  // namespace
}  // namespace assets_test

// The macro stands at global scope with the qualified name, which is why the namespaces close
// before it and open again after it.
PLATFORM_REGISTER_COMPONENT(assets_test::Holder)

namespace assets_test {
namespace {

TEST_F(AssetTest, TypedLoadGivesNoneForNothingAndACastErrorForTheWrongClass) {
    folder.Write("Resources/GUI/main_ui.json", R"({"components": [{"type": "Lamp"}]})");
    StartEngine();
    EXPECT_NE(Resources::Load<GameObject>("GUI/main_ui"), nullptr);
    EXPECT_EQ(Resources::Load<GameObject>("GUI/missing"), nullptr);
    // The path does hold an object, but a GameObject is not an Asset. That throws, while a path
    // with nothing behind it quietly gives null.
    EXPECT_THROW(Resources::Load<Asset>("GUI/main_ui"), AssetCastError);
}

TEST_F(AssetTest, PathsThatLeaveTheAssetRootAreRefused) {
    AssetFolder outside;
    outside.Write("secret.json", R"({"name": "secret"})");
    std::filesystem::create_directories(folder.path() / "Resources");
    // The path "linked/secret" looks as if it stays inside Resources. Only following the link
    // shows that it ends in the other folder.
    std::filesystem::create_directory_symlink(outside.path(), folder.path() / "Resources" / "linked");
    StartEngine();
    for (const char* path : {"../../secret", "/etc/passwd", "linked/secret"}) {
        // A fresh list for each path, so the count of one below belongs to this path alone.
        AssetErrors errors;
        EXPECT_EQ(database().Load(path, errors), nullptr) << path;
        ASSERT_EQ(errors.size(), 1u) << path;
        EXPECT_NE(errors[0].message.find("asset"), std::string::npos) << errors[0].ToString();
    }
}

TEST_F(AssetTest, UnloadKeepsWhatLiveObjectsAndKeptTemplatesReferTo) {
    folder.Write("Resources/Effects/boom.json", R"({"components": [{"type": "Lamp"}]})");
    folder.Write("Resources/Spawner.json", R"({"components": [{"type": "Holder", "prefab": {"asset": "Effects/boom"}}]})");
    folder.Write("Resources/Unused.json", R"({})");
    StartEngine();
    // These handles only watch. They don't keep a template loaded, as "unused" shows when the
    // first sweep drops it despite its Ref.
    Ref<GameObject> spawner = Resources::Load<GameObject>("Spawner");
    Ref<GameObject> boom = Resources::Load<GameObject>("Effects/boom");
    Ref<GameObject> unused = Resources::Load<GameObject>("Unused");
    ASSERT_TRUE(spawner && boom && unused);
    // The asset named in the JSON and the one loaded by path are the same object, so keeping one
    // keeps the other.
    EXPECT_EQ(spawner->GetComponent<Holder>()->prefab.get(), boom.get());

    // A live object holds the spawner template, which holds the effect.
    GameObject* keeper = GameObject::Create("Keeper");
    keeper->AddComponent<Holder>()->prefab = spawner.get();
    Resources::UnloadUnusedAssets();
    EXPECT_TRUE(spawner);
    EXPECT_TRUE(boom);
    EXPECT_FALSE(unused);

    // With the keeper gone no live object leads to the spawner, so the next sweep drops it and the
    // effect that only it referred to.
    DestroyImmediate(keeper);
    Resources::UnloadUnusedAssets();
    EXPECT_FALSE(spawner);
    EXPECT_FALSE(boom);
    EXPECT_EQ(database().loadedCount(), 0u);
    EXPECT_NE(Resources::Load<GameObject>("Spawner"), nullptr) << "an unloaded template loads again";
}

TEST_F(AssetTest, UnloadKeepsATemplateWhileACopyOfItLives) {
    folder.Write("Resources/Maps/level1.json", R"({"children": [{"name": "BornPos"}]})");
    StartEngine();
    Ref<GameObject> level = Resources::Load<GameObject>("Maps/level1");
    ASSERT_TRUE(level);
    GameObject* copy = Instantiate(level.get());
    // The copy's root remembers its template, and no field refers to it here, so this link alone
    // has to keep the template loaded.
    EXPECT_EQ(copy->instantiatedFrom(), level.get());
    EXPECT_EQ(copy->transform()->GetChild(0)->gameObject()->instantiatedFrom(), nullptr) << "only the copy's root";
    Resources::UnloadUnusedAssets();
    EXPECT_TRUE(level);

    DestroyImmediate(copy);
    Resources::UnloadUnusedAssets();
    EXPECT_FALSE(level);
}

TEST_F(AssetTest, ATemplateFlaggedToStayKeepsWhatItRefersToSweepAfterSweepUntilTheFlagGoes) {
    folder.Write("Resources/Pieces/Ramp.json", R"({})");
    folder.Write("Resources/Effects/spark.json", R"({})");
    folder.Write("Resources/Effects/boom.json",
                 R"({"components": [{"type": "Holder", "prefab": {"asset": "Effects/spark"}}]})");
    folder.Write("Resources/Maps/level1.json", R"({"children": [
        {"template": "Pieces/Ramp"},
        {"name": "Post", "components": [{"type": "Holder", "prefab": {"asset": "Effects/boom"}}]}]})");
    StartEngine();
    Ref<GameObject> level = Resources::Load<GameObject>("Maps/level1");
    ASSERT_TRUE(level);
    Ref<GameObject> ramp = Resources::Load<GameObject>("Pieces/Ramp");
    Ref<GameObject> boom = Resources::Load<GameObject>("Effects/boom");
    Ref<GameObject> spark = Resources::Load<GameObject>("Effects/spark");
    // The flag is set on the level only. The ramp is kept as a nested template, the boom through
    // the Holder on a child, and the spark one step further, through the boom.
    level->SetHideFlags(HideFlags::DontUnloadUnusedAsset);
    // Repeating the sweep shows that keeping these templates doesn't depend on something the first
    // sweep uses up.
    for (int sweep = 1; sweep <= 3; ++sweep) {
        Resources::UnloadUnusedAssets();
        EXPECT_TRUE(level && ramp && boom && spark) << "sweep " << sweep;
    }
    level->SetHideFlags(HideFlags::None);
    Resources::UnloadUnusedAssets();
    EXPECT_EQ(database().loadedCount(), 0u);
}

TEST_F(AssetTest, WithoutAnAssetRootNothingLoads) {
    // Built with default settings instead of through StartEngine, so it has no asset root. The
    // load gives null and doesn't throw.
    Engine bare;
    EXPECT_EQ(Resources::Load("Characters/Stretcher"), nullptr);
}

}  // namespace
}  // namespace assets_test
