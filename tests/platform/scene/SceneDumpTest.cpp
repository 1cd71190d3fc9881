/*
 * Writes a dump of a prepared world to a temporary folder, parses it back as JSON and compares it
 * with what was set up. The fixture holds one example of each case the dump treats differently:
 * named and unnamed layers, an inactive object, one awaiting destruction, a hidden one and a
 * template. Dispatch does the same for field types. SetUp runs one frame and only then destroys
 * the wreck, so each test dumps the world in between, with the wreck still held.
 */
#include "platform/scene/SceneDump.h"

#include "platform/app/Engine.h"
#include "platform/assets/Asset.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace scene_dump_test {
// Kept in a named namespace so that the macro below, used at file scope, can refer to it by its
// full name.
enum class Triage { Minor, Urgent, Critical };
}
// Names follow the order of the values: Critical is 2 and takes the third. A value past the end
// has no name and is dumped as a number.
PLATFORM_ENUM_NAMES(scene_dump_test::Triage, "Minor", "Urgent", "Critical")

namespace platform {
namespace {

using json = nlohmann::json;
using scene_dump_test::Triage;

// Adds nothing to Asset; it just gives the `paint` field something to refer to, which the dump
// identifies by its name.
class Paint final : public Asset {};

// A component with a field of every kind the dump writes differently.
class Dispatch : public Behaviour {
    PLATFORM_COMPONENT(Dispatch)

public:
    Triage triage = Triage::Minor;
    // Receives a value outside the enum in SetUp, to test the fallback to a number.
    Triage unnamed = Triage::Minor;
    int crews = 0;
    Quaternion heading{1, 0, 0, 0};
    Color tint{1, 1, 1, 1};
    Vector2 offset{0, 0};
    std::vector<std::string> calls;
    Ref<GameObject> destination;
    Ref<Transform> escort;  // a component: written as the path of its object
    Ref<GameObject> unset;
    Ref<GameObject> gone;
    Ref<GameObject> spare;  // an object of a template
    Ref<Asset> paint;
    std::vector<Ref<GameObject>> crew;

    // Fourteen fields are listed here and the base call adds "enabled", which makes the fifteen
    // entries that the field test counts. A new field has to be added there too.
    void VisitFields(FieldVisitor& visitor) override {
        Behaviour::VisitFields(visitor);
        visitor.Field("triage", triage);
        visitor.Field("unnamed", unnamed);
        visitor.Field("crews", crews);
        visitor.Field("heading", heading);
        visitor.Field("tint", tint);
        visitor.Field("offset", offset);
        visitor.Field("calls", calls);
        visitor.Field("destination", destination);
        visitor.Field("escort", escort);
        visitor.Field("unset", unset);
        visitor.Field("gone", gone);
        visitor.Field("spare", spare);
        visitor.Field("paint", paint);
        visitor.Field("crew", crew);
    }
};

EngineSettings WithRunnersLayer() {
    EngineSettings settings;
    // Layer 8 gets a name while 5 is left without one, so the dump has to write one as text and
    // the other as a number.
    settings.project.layers[8] = "Runners";
    return settings;
}

// Convoy (tag "Vehicle", layer "Runners") at (10, 0, 0), turned 90 degrees right, scaled 2
//   Medic    at (0, 0, 2) below it, with a Dispatch
// Depot      inactive, on layer 5, which has no name
// Wreck      destroyed after the frame, still waiting for the end of the next one
// Services   hidden, kept across scene loads
// and, outside the live scenes, the template "Spares/Wheel".
class SceneDumping : public ::testing::Test {
protected:
    // Declared first because the members below create objects in it, and the layer name has to be
    // in the settings it is built from.
    Engine engine{WithRunnersLayer()};
    testing::TempFolder folder;
    GameObject* convoy = GameObject::Create("Convoy");
    GameObject* medic = GameObject::Create("Medic");
    GameObject* depot = GameObject::Create("Depot");
    GameObject* wreck = GameObject::Create("Wreck");
    GameObject* services = GameObject::Create("Services");
    Scene& templates = engine.world().CreateScene("Templates", false);
    GameObject* spares = engine.world().CreateObject("Spares", &templates);
    GameObject* wheel = engine.world().CreateObject("Wheel", &templates);
    Dispatch* dispatch = medic->AddComponent<Dispatch>();
    // Owned by the fixture, so it is there for as long as a test may dump the reference to it.
    Paint red;

    void SetUp() override {
        convoy->SetTag("Vehicle");
        convoy->SetLayer(8);
        convoy->transform()->SetLocalPosition({10, 0, 0});
        convoy->transform()->SetLocalEulerAngles({0, 90, 0});
        convoy->transform()->SetLocalScale({2, 2, 2});
        // False keeps the local values instead of the world placement, so the medic takes on the
        // convoy's turn and scale.
        medic->transform()->SetParent(convoy->transform(), false);
        medic->transform()->SetLocalPosition({0, 0, 2});
        depot->SetActive(false);
        depot->SetLayer(5);
        services->SetHideFlags(HideFlags::HideAndDontSave);
        DontDestroyOnLoad(services);
        wheel->transform()->SetParent(spares->transform(), false);
        red.SetName("red");

        dispatch->triage = Triage::Critical;
        // The last named value is 2, so 7 has no entry in the name table.
        dispatch->unnamed = static_cast<Triage>(7);
        dispatch->crews = 3;
        dispatch->heading = math::Euler({0, 45, 0});
        dispatch->tint = {1, 0.5f, 0, 0.25f};
        dispatch->offset = {1, 2};
        dispatch->calls = {"north", "south"};
        dispatch->destination = depot;
        dispatch->escort = convoy->transform();
        dispatch->gone = wreck;
        dispatch->spare = wheel;
        dispatch->paint = &red;
        // The second entry is the object about to be destroyed, so the dumped list has to keep its
        // place with a null rather than get shorter.
        dispatch->crew = {depot, wreck};
        dispatch->SetEnabled(false);

        // 0.0625 is 1/16, which binary floating point holds exactly, so the dumped time can be
        // compared without a tolerance of its own.
        engine.RunFrame(0.0625f);
        // Has to come after the frame: destroyed earlier, the wreck would already be gone and the
        // dump would have nothing to leave out.
        Destroy(wreck);
    }

    // Passes the count reported by the writer back through `objects`, with 0 standing in after a
    // failure, and returns the parsed file so that tests check what really reached the disk.
    json Dump(size_t& objects) {
        std::string error;
        std::optional<size_t> written = WriteSceneDump(engine, folder / "tree.json", error);
        EXPECT_TRUE(written.has_value()) << error;
        objects = written.value_or(0);
        return json::parse(testing::ReadBytes(folder / "tree.json"));
    }

    // Searches depth first, an object before its children. The result points into the JSON passed
    // in, so that must outlive it; null means the path was not found.
    static const json* FindPath(const json& objects, const std::string& path) {
        for (const json& object : objects) {
            if (object["path"] == path) return &object;
            if (const json* found = FindPath(object["children"], path)) return found;
        }
        return nullptr;
    }
};

TEST_F(SceneDumping, ListsEveryLiveObjectOnceInRootOrder) {
    size_t count = 0;
    json dump = Dump(count);
    // Convoy, Medic, Depot and Services. The wreck and the two template objects are not counted.
    EXPECT_EQ(count, 4u);
    EXPECT_DOUBLE_EQ(dump["time"].get<double>(), 0.0625);
    EXPECT_EQ(dump["frame"], 1);

    std::vector<std::string> roots;
    for (const json& root : dump["objects"]) roots.push_back(root["name"]);
    // Medic is missing here because it is listed under its parent.
    EXPECT_EQ(roots, (std::vector<std::string>{"Convoy", "Depot", "Services"}));
    ASSERT_EQ(dump["objects"][0]["children"].size(), 1u);
    EXPECT_EQ(dump["objects"][0]["children"][0]["path"], "Convoy/Medic");
    EXPECT_EQ(dump["objects"][0]["children"][0]["name"], "Medic");

    const json& convoyDump = dump["objects"][0];
    EXPECT_EQ(convoyDump["tag"], "Vehicle");
    EXPECT_EQ(convoyDump["layer"], "Runners");
    EXPECT_EQ(convoyDump["active"], true);
    const json& depotDump = dump["objects"][1];
    EXPECT_EQ(depotDump["layer"], 5);
    EXPECT_EQ(depotDump["active"], false);
    // An object with nothing but a transform gets an empty list, not a missing key.
    EXPECT_EQ(depotDump["components"], json::array());
    EXPECT_EQ(dump["objects"][2]["layer"], "Default");
}

TEST_F(SceneDumping, PlacesChildrenInTheWorldAndKeepsTheirLocalScale) {
    size_t count = 0;
    json dump = Dump(count);
    const json* medicDump = FindPath(dump["objects"], "Convoy/Medic");
    ASSERT_NE(medicDump, nullptr);
    // Two metres ahead of a convoy that faces +X and is scaled 2: four metres to its right.
    std::vector<float> position = (*medicDump)["position"], rotation = (*medicDump)["rotation"],
                       scale = (*medicDump)["scale"];
    // Stops the test before the indexing below if the array is shorter.
    ASSERT_EQ(position.size(), 3u);
    // The turn takes the medic's local +Z to +X, and the scale doubles its distance: 10 + 2 * 2 =
    // 14.
    EXPECT_NEAR(position[0], 14, 1e-4);
    EXPECT_NEAR(position[1], 0, 1e-4);
    EXPECT_NEAR(position[2], 0, 1e-4);
    ASSERT_EQ(rotation.size(), 3u);
    EXPECT_NEAR(rotation[1], 90, 1e-3);
    // The medic's own scale. Its scale in the world would be 2, from the convoy.
    EXPECT_EQ(scale, (std::vector<float>{1, 1, 1}));
    EXPECT_EQ(dump["objects"][0]["scale"], json::array({2, 2, 2}));
}

TEST_F(SceneDumping, WritesEveryFieldByNameWithReferencesAsPaths) {
    size_t count = 0;
    json dump = Dump(count);
    const json* medicDump = FindPath(dump["objects"], "Convoy/Medic");
    ASSERT_NE(medicDump, nullptr);
    // The Transform is left out: its values are the object's placement.
    ASSERT_EQ((*medicDump)["components"].size(), 1u);
    const json& component = (*medicDump)["components"][0];
    EXPECT_EQ(component["type"], "Dispatch");
    EXPECT_EQ(component["enabled"], false);

    const json& fields = component["fields"];
    // Pairs a field name with the JSON it should give. A pair whose first part is a string becomes
    // an object, so the "spare" entry reads {"template": "Spares/Wheel"}, which sets it apart from
    // the plain path of a live object.
    struct Expected {
        const char* field;
        json value;
    };
    for (const Expected& expected : std::vector<Expected>{
             {"enabled", false},
             {"triage", "Critical"},
             {"unnamed", 7},
             {"crews", 3},
             {"tint", json::array({1, 0.5, 0, 0.25})},
             {"offset", json::array({1, 2})},
             {"calls", json::array({"north", "south"})},
             {"destination", "Depot"},
             {"escort", "Convoy"},
             {"unset", nullptr},
             {"gone", nullptr},
             {"spare", {{"template", "Spares/Wheel"}}},
             {"paint", {{"asset", "red"}}},
             {"crew", json::array({"Depot", nullptr})},
         })
        EXPECT_EQ(fields[expected.field], expected.value) << expected.field;
    // Checked apart from the table because the angle went through a quaternion and may come back
    // slightly off. The dump gives three angles in degrees, not four components.
    std::vector<float> heading = fields["heading"];
    ASSERT_EQ(heading.size(), 3u);
    EXPECT_NEAR(heading[1], 45, 1e-3);
    // Catches a field that the table does not know about.
    EXPECT_EQ(fields.size(), 15u) << fields.dump();
}

TEST_F(SceneDumping, AFileThatCannotBeWrittenIsNamed) {
    std::string error;
    // The folder "missing" is never created, so the file cannot be opened.
    auto path = folder / "missing" / "tree.json";
    EXPECT_FALSE(WriteSceneDump(engine, path, error).has_value());
    EXPECT_NE(error.find(path.string()), std::string::npos) << error;
}

}  // namespace
}  // namespace platform
