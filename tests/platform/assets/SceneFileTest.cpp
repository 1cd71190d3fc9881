#include "AssetFixture.h"

#include "platform/app/Log.h"
#include "platform/scene/World.h"

namespace assets_test {
namespace {

// Looks for another root of the scene during its creation step.
class Seeker : public Behaviour {
    PLATFORM_COMPONENT(Seeker)

public:
    std::string target;
    // Starts as false, so the test also fails when the creation step never runs.
    bool foundAtCreate = false;
    void VisitFields(FieldVisitor& v) override {
        Behaviour::VisitFields(v);
        v.Field("target", target);
    }

protected:
    // Relies on target having been set from the JSON before this step runs.
    void OnCreate() override { foundAtCreate = GameObject::Find(target) != nullptr; }
};

}  // namespace
}  // namespace assets_test

PLATFORM_REGISTER_COMPONENT(assets_test::Seeker)

namespace assets_test {
namespace {

TEST_F(AssetTest, SceneIsWholeBeforeAnyOfItComesAlive) {
    // Bootstrap comes first and both of its targets come later in the file. Creating objects one
    // by one as they are read would leave the Seeker without its camera and the reference without
    // its panel.
    folder.Write("Scenes/Level.json", R"({"objects": [
      { "name": "Bootstrap", "components": [ { "type": "Seeker", "target": "Main Camera" },
                                             { "type": "Crate", "handle": { "ref": "Canvas/Panel" } } ] },
      { "name": "Main Camera" },
      { "name": "Canvas", "children": [ { "name": "Panel" } ] }
    ]})");
    StartEngine();
    ASSERT_TRUE(engine->world().LoadScene("Level"));
    GameObject* bootstrap = GameObject::Find("Bootstrap");
    ASSERT_NE(bootstrap, nullptr);
    EXPECT_TRUE(bootstrap->GetComponent<Seeker>()->foundAtCreate);
    EXPECT_EQ(bootstrap->GetComponent<Crate>()->handle.get(), GameObject::Find("Canvas/Panel")->transform());
    // Panel is a child of Canvas, so it doesn't count as a root. The roots keep the order of the
    // file.
    EXPECT_EQ(engine->world().activeScene().roots().size(), 3u);
    EXPECT_EQ(engine->world().activeScene().roots()[1]->name(), "Main Camera") << "names keep no copy suffix";
}

TEST_F(AssetTest, LoadingAnotherSceneKeepsOnlyTheSurvivors) {
    folder.Write("Scenes/First.json", R"({"objects": [{"name": "Services"}, {"name": "Level"}]})");
    folder.Write("Scenes/Second.json", R"({"objects": [{"name": "Other"}]})");
    StartEngine();
    ASSERT_TRUE(engine->world().LoadScene("First"));
    // Must come before the second load, which destroys the first scene's other objects, such as
    // Level.
    DontDestroyOnLoad(GameObject::Find("Services"));
    ASSERT_TRUE(engine->world().LoadScene("Second"));
    EXPECT_NE(GameObject::Find("Services"), nullptr);
    EXPECT_EQ(GameObject::Find("Level"), nullptr);
    EXPECT_NE(GameObject::Find("Other"), nullptr);
}

TEST_F(AssetTest, AMissingOrFaultySceneDoesNotLoadAndSaysWhy) {
    folder.Write("Scenes/Broken.json", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})");
    StartEngine();
    // Starts after the engine does, so the first captured line comes from the load of "Missing"
    // and not from start-up.
    LogCapture log;
    EXPECT_FALSE(engine->world().LoadScene("Missing"));
    EXPECT_FALSE(engine->world().LoadScene("Broken"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Scenes/Broken.json: /objects/0/components/0/type: unknown component type 'Nope'"));
    // Object A has no fault of its own, but one bad component refuses the whole scene and nothing
    // of it stays in the world.
    EXPECT_EQ(GameObject::Find("A"), nullptr);
    ASSERT_FALSE(log.lines().empty());
    EXPECT_NE(log.lines().front().text.find("Scenes/Missing.json"), std::string::npos) << log.lines().front().text;
}

}  // namespace
}  // namespace assets_test
