/*
 * Checks how JSON under Resources becomes a template, a tree of objects that isn't alive until it
 * is copied. The tests write files, start the engine and load by path, then compare fields,
 * references and nested instances with the JSON. A large table pairs faulty files with the exact
 * report expected for each, which names the file and the place inside it. The last tests check
 * that a refused load reports all its faults, leaves no objects behind and isn't logged again.
 */
#include "AssetFixture.h"

#include "platform/app/Log.h"
#include "platform/scene/World.h"

namespace assets_test {
namespace {

// Shared by the field test and the copy test. A "ref" is a path from the template's root, such as
// "Handles/F_L", and may point to an object that appears later in the file. The children repeat
// component types with other values, so a mix-up between root and child would show: the root's
// Crate has count 7 and the Rider's has 42.
const char* const Stretcher = R"({
  "name": "Stretcher",
  "tag": "Player",
  "layer": "ground",
  "position": [1, 2, 3],
  "rotation": [0, 90, 0],
  "scale": [2, 2, 2],
  "components": [
    { "type": "Crate", "count": 7, "weight": 2.5, "sealed": true, "label": "front", "size": [3, 4],
      "offset": [0.5, 0, -1], "tilt": [0, 0, 90], "tint": "#ff800080", "mood": "Angry", "marks": [1, 2.5],
      "words": ["a", "b"], "handle": { "ref": "Handles/F_L" }, "partner": { "ref": "Rider" },
      "items": [{ "ref": "Handles" }, { "ref": "" }, null] }
  ],
  "children": [
    { "name": "Handles", "children": [ { "name": "F_L", "position": [-0.3, 0.9, 0.8] } ] },
    { "name": "Rider", "active": false, "components": [ { "type": "Crate", "count": 42 }, { "type": "Lamp" } ] }
  ]
})";

TEST_F(AssetTest, TemplateSetsEveryKindOfField) {
    folder.Write("Resources/Characters/Stretcher.json", Stretcher);
    StartEngine();
    auto* root = Resources::Load<GameObject>("Characters/Stretcher");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->name(), "Stretcher");
    EXPECT_EQ(root->tag(), "Player");
    // The JSON gives the layer by name, and the template stores its number.
    EXPECT_EQ(root->layer(), 8);
    EXPECT_EQ(root->transform()->localPosition(), Vector3(1, 2, 3));
    // Rotations are written in degrees. A turn of 90 about y takes forward from (0, 0, 1) to (1,
    // 0, 0), within rounding.
    EXPECT_NEAR(root->transform()->forward().x, 1, 1e-5);
    EXPECT_EQ(root->transform()->localScale(), Vector3(2, 2, 2));

    auto* crate = root->GetComponent<Crate>();
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(crate->count, 7);
    EXPECT_FLOAT_EQ(crate->weight, 2.5f);
    EXPECT_TRUE(crate->sealed);
    EXPECT_EQ(crate->label, "front");
    EXPECT_EQ(crate->size, Vector2(3, 4));
    EXPECT_EQ(crate->offset, Vector3(0.5f, 0, -1));
    // Compares the angle between the two rotations with a tolerance, since rounding may differ
    // between their components.
    EXPECT_NEAR(math::Angle(crate->tilt, math::Euler({0, 0, 90})), 0, 1e-3);
    EXPECT_FLOAT_EQ(crate->tint.r, 1.0f);
    // The colour is read as pairs of hex digits in the order red, green, blue, alpha: ff is 1, 80
    // is 128 / 255 or about 0.502, and 00 is 0.
    EXPECT_NEAR(crate->tint.g, 128 / 255.0f, 1e-6);
    EXPECT_FLOAT_EQ(crate->tint.b, 0.0f);
    EXPECT_EQ(crate->mood, Mood::Angry);
    EXPECT_EQ(crate->marks, (std::vector<float>{1, 2.5f}));
    EXPECT_EQ(crate->words, (std::vector<std::string>{"a", "b"}));

    Transform* handles = root->transform()->Find("Handles");
    ASSERT_NE(handles, nullptr);
    // The type of the field decides what a reference yields. Here the object's Transform is
    // stored, for partner its Crate, and for items the object itself.
    EXPECT_EQ(crate->handle.get(), handles->Find("F_L"));
    Transform* rider = root->transform()->Find("Rider");
    ASSERT_NE(rider, nullptr);
    EXPECT_FALSE(rider->gameObject()->activeSelf());
    // Rider carries a Crate and a Lamp, and the reference picks the one that fits the field.
    EXPECT_EQ(crate->partner.get(), rider->gameObject()->GetComponent<Crate>());
    // Stops the test before the three entries are indexed. A null in the JSON still takes up a
    // place in the list, which keeps the entries after it in position.
    ASSERT_EQ(crate->items.size(), 3u);
    EXPECT_EQ(crate->items[0].get(), handles->gameObject());
    EXPECT_EQ(crate->items[1].get(), root);
    EXPECT_EQ(crate->items[2].get(), nullptr);

    // A template waits to be copied: nothing of it has come alive.
    EXPECT_EQ(crate->partnerCountAtCreate, -2);
    // The same pointer comes back, so a change made to a loaded template is seen by whoever loads
    // it next.
    EXPECT_EQ(Resources::Load("Characters/Stretcher"), root) << "a second load is the cached one";
}

TEST_F(AssetTest, CopyOfATemplateComesAliveWithItsReferencesInsideTheCopy) {
    folder.Write("Resources/Stretcher.json", Stretcher);
    StartEngine();
    auto* original = Resources::Load<GameObject>("Stretcher");
    ASSERT_NE(original, nullptr);
    // The rider is inactive in the template; switch it on in the copy's source so both come alive.
    original->transform()->Find("Rider")->gameObject()->SetActive(true);
    // Copying is what runs the creation steps, so partnerCountAtCreate gets its value here and not
    // during the load.
    GameObject* copy = Instantiate(original);
    auto* crate = copy->GetComponent<Crate>();
    Crate* rider = copy->transform()->Find("Rider")->gameObject()->GetComponent<Crate>();
    // The copy must refer to its own Rider. A reference left on the template's Rider would make
    // changes through the copy reach the template.
    EXPECT_EQ(crate->partner.get(), rider);
    EXPECT_EQ(crate->handle.get(), copy->transform()->Find("Handles/F_L"));
    // The 42 is the Rider's count from the JSON, read through partner while the copy was being
    // created. It can only be seen if the Rider's fields and the reference were already in place.
    EXPECT_EQ(crate->partnerCountAtCreate, 42) << "creation steps run after every field of the copy is set";
}

TEST_F(AssetTest, NestedTemplateTakesOverridesNamePlacementAndExtraParts) {
    // The inner template refers to its own Body, which lets the test see whether that reference
    // follows along into an instance.
    folder.Write("Resources/Characters/Soldier.json", R"({
      "name": "Soldier", "tag": "soldier",
      "components": [ { "type": "Crate", "count": 1, "partner": { "ref": "Body" } } ],
      "children": [ { "name": "Body", "components": [ { "type": "Crate", "count": 5 } ] } ]
    })");
    // The raw string needs the json delimiter, because the name "Soldier (2)" contains a bracket
    // followed by a quote, which would end a plain raw string. The entry renames and places the
    // instance, changes the count on Body from 5 to 9, labels the instance's own Crate, and adds a
    // Lamp to Body and another to the instance. An override without a path applies to the
    // instance's root.
    folder.Write("Resources/Maps/level1.json", R"json({
      "children": [
        { "name": "Soldiers", "children": [
          { "template": "Characters/Soldier", "name": "Soldier (2)", "position": [0, 0, 30],
            "overrides": [ { "path": "Body", "component": "Crate", "fields": { "count": 9 } },
                           { "component": "Crate", "fields": { "label": "lying" } },
                           { "path": "Body", "components": [ { "type": "Lamp", "brightness": 0.5 } ] } ],
            "components": [ { "type": "Lamp", "brightness": 0.25 } ],
            "children": [ { "name": "Marker" } ] }
        ] }
      ]
    })json");
    StartEngine();
    auto* level = Resources::Load<GameObject>("Maps/level1");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->name(), "level1") << "a root without a name takes the file's";
    Transform* soldier = level->transform()->Find("Soldiers/Soldier (2)");
    ASSERT_NE(soldier, nullptr);
    // The tag isn't mentioned in the level, so it comes from the nested template.
    EXPECT_EQ(soldier->gameObject()->tag(), "soldier");
    EXPECT_EQ(soldier->localPosition(), Vector3(0, 0, 30));
    auto* crate = soldier->gameObject()->GetComponent<Crate>();
    EXPECT_EQ(crate->label, "lying");
    EXPECT_EQ(crate->partner.get(), soldier->Find("Body")->gameObject()->GetComponent<Crate>())
        << "references inside the nested template point into this instance";
    // Goes through the reference and not through the path, so it proves both the override and the
    // target of the reference.
    EXPECT_EQ(crate->partner->count, 9);
    // The two Lamps have different brightness, 0.25 on the instance and 0.5 on Body, so a Lamp put
    // on the wrong object would be noticed.
    EXPECT_FLOAT_EQ(soldier->gameObject()->GetComponent<Lamp>()->brightness, 0.25f);
    EXPECT_NE(soldier->Find("Marker"), nullptr);
    auto* bodyLamp = soldier->Find("Body")->gameObject()->GetComponent<Lamp>();
    ASSERT_NE(bodyLamp, nullptr) << "an override adds components inside the instance";
    EXPECT_FLOAT_EQ(bodyLamp->brightness, 0.5f);
    // The nested template itself is untouched.
    auto* source = Resources::Load<GameObject>("Characters/Soldier");
    // Overrides apply to the instance alone: Body in the template still has count 5 and no Lamp,
    // so other levels that use it are not affected.
    EXPECT_EQ(source->transform()->Find("Body")->gameObject()->GetComponent<Crate>()->count, 5);
    EXPECT_EQ(source->transform()->Find("Body")->gameObject()->GetComponent<Lamp>(), nullptr);
}

// One row of the refusal table. The content is always written to the same file, Maps/level3, so
// the expected reports can spell out its path.
struct Faulty {
    // Becomes the last part of the test's name, through the function at the end of the table.
    // GoogleTest needs it to be unique in the table and made of letters, digits and underscores.
    const char* name;
    // Owns its text, since several rows build theirs at run time with NestedChildren and Repeated.
    std::string content;
    std::string fault;  // the one fault expected, as reported
};

// `levels` objects, each the only child of the one before, around `innermost`.
std::string NestedChildren(size_t levels, std::string_view innermost = "{}") {
    std::string json;
    for (size_t i = 0; i < levels; ++i) json += R"({"children": [)";
    json += innermost;
    for (size_t i = 0; i < levels; ++i) json += "]}";
    return json;
}

// Used for input too long to write out and for the paths expected in reports, where
// Repeated("/children/0", 2) gives "/children/0/children/0".
std::string Repeated(std::string_view piece, size_t times) {
    std::string text;
    for (size_t i = 0; i < times; ++i) text += piece;
    return text;
}

// AssetTest is a test fixture already, so only the parameter interface is added. TestWithParam
// would bring in a second ::testing::Test base.
class FaultyTemplate : public AssetTest, public ::testing::WithParamInterface<Faulty> {};

// The Loop files are written for every row although few rows use them. That does no harm to the
// count of faults, because only Maps/level3 is asked for, and the others are read when it names
// them.
TEST_P(FaultyTemplate, IsRefusedWithTheFileAndThePlace) {
    folder.Write("Resources/Maps/level3.json", GetParam().content);
    // A and B contain each other. Loading level3 goes to A, then to B, then back to A, where the
    // loop is noticed. Each level wraps the report from below, so the whole chain arrives as one
    // fault.
    folder.Write("Resources/Loop/A.json", R"({ "children": [ { "template": "Loop/B" } ] })");
    folder.Write("Resources/Loop/B.json", R"({ "children": [ { "template": "Loop/A" } ] })");
    folder.Write("Resources/Loop/Leaf.json", R"({ "children": [ { "name": "Arm" } ] })");
    // Gives 41 levels, which is within the limit of 64, so this file is refused only for where it
    // is placed.
    folder.Write("Resources/Loop/Deep.json", NestedChildren(40));
    StartEngine();
    AssetErrors errors;
    EXPECT_EQ(database().Load("Maps/level3", errors), nullptr);
    // Each row holds exactly one mistake, so a second entry would be a follow-up fault. It is
    // printed here because it tells more than the count does.
    ASSERT_EQ(errors.size(), 1u) << (errors.size() > 1 ? errors[1].ToString() : "no fault");
    EXPECT_EQ(errors[0].ToString(), GetParam().fault);
}

// Reports are compared in full, so new wording in the loader must be repeated here. A place is a
// path of keys and indexes from 0, such as /children/4/components/0 for the fifth child's first
// component. In ChildrenNestedTooDeep the path has 64 steps, since the root is level 1 and the
// object after 64 steps is level 65, the first beyond the limit. A position in malformed JSON
// counts from 1: the 13 bytes of Malformed end too early, so byte 14 is named.
INSTANTIATE_TEST_SUITE_P(
    Cases, FaultyTemplate,
    ::testing::Values(
        Faulty{"UnknownField", R"({"children": [{}, {}, {}, {}, {"components": [{"type": "Crate", "DropSoldir": 1}]}]})",
               "Resources/Maps/level3.json: /children/4/components/0: unknown field 'DropSoldir' of Crate"},
        Faulty{"UnknownType", R"({"components": [{"type": "Crat"}]})",
               "Resources/Maps/level3.json: /components/0/type: unknown component type 'Crat'"},
        Faulty{"WrongKind", R"({"components": [{"type": "Crate", "count": "seven"}]})",
               "Resources/Maps/level3.json: /components/0/count: expected a whole number that fits 32 bits"},
        Faulty{"TooBig", R"({"components": [{"type": "Crate", "count": 3000000000}]})",
               "Resources/Maps/level3.json: /components/0/count: expected a whole number that fits 32 bits"},
        Faulty{"BadVector", R"({"position": [1, 2]})", "Resources/Maps/level3.json: /position: expected [x, y, z]"},
        // Finite as doubles, infinite as floats.
        Faulty{"VectorBeyondAFloat", R"({"position": [1e300, 0, 0]})",
               "Resources/Maps/level3.json: /position: expected [x, y, z]"},
        Faulty{"NumberBeyondAFloat", R"({"components": [{"type": "Lamp", "brightness": 1e39}]})",
               "Resources/Maps/level3.json: /components/0/brightness: expected a number"},
        Faulty{"BadEnum", R"({"components": [{"type": "Crate", "mood": "Happy"}]})",
               "Resources/Maps/level3.json: /components/0/mood: expected one of Calm, Angry, Asleep"},
        Faulty{"BadColour", R"({"components": [{"type": "Crate", "tint": "#12"}]})",
               "Resources/Maps/level3.json: /components/0/tint: expected a colour: [r, g, b], [r, g, b, a] or \"#rrggbb\""},
        Faulty{"DanglingRef", R"({"components": [{"type": "Crate", "handle": {"ref": "Nowhere"}}]})",
               "Resources/Maps/level3.json: /components/0/handle: no object 'Nowhere' to refer to"},
        Faulty{"RefOfWrongKind", R"({"components": [{"type": "Crate", "partner": {"ref": "Child"}}],
                                     "children": [{"name": "Child", "components": [{"type": "Lamp"}]}]})",
               "Resources/Maps/level3.json: /components/0/partner: 'Child' has nothing of the field's kind"},
        Faulty{"MissingNested", R"({"children": [{"template": "Characters/Ghost"}]})",
               "Resources/Maps/level3.json: /children/0/template: no template at 'Characters/Ghost'"},
        Faulty{"CyclicNested", R"({"children": [{"template": "Loop/A"}]})",
               "Resources/Maps/level3.json: /children/0/template: the template 'Loop/A' does not load: "
               "Resources/Loop/A.json: /children/0/template: the template 'Loop/B' does not load: "
               "Resources/Loop/B.json: /children/0/template: the template 'Loop/A' does not load: "
               "Resources/Loop/A.json: the template contains itself"},
        Faulty{"EscapingNested", R"({"children": [{"template": "../../etc/passwd"}]})",
               "Resources/Maps/level3.json: /children/0/template: the template '../../etc/passwd' does not load: "
               "Resources/../../etc/passwd.json: the path 'Resources/../../etc/passwd.json' leaves the asset root"},
        Faulty{"UnknownTag", R"({"tag": "Enemy"})", "Resources/Maps/level3.json: /tag: unknown tag 'Enemy'"},
        Faulty{"UnknownLayer", R"({"layer": "water"})", "Resources/Maps/level3.json: /layer: unknown layer \"water\""},
        Faulty{"UnknownKey", R"({"childs": []})", "Resources/Maps/level3.json: /childs: unknown key 'childs' of an object"},
        Faulty{"TransformAsComponent", R"({"components": [{"type": "Transform"}]})",
               "Resources/Maps/level3.json: /components/0/type: the Transform is set with position, rotation and scale"},
        Faulty{"Malformed", R"({"name": "x",)", "Resources/Maps/level3.json: malformed JSON at byte 14 (line 1, column 14)"},
        Faulty{"MalformedOnALaterLine", "{\n  \"name\": \"x\"\n  \"tag\": 1\n}",
               "Resources/Maps/level3.json: malformed JSON at byte 23 (line 3, column 7)"},
        // The bracket that goes one level deeper than the limit is named: the object and 255 arrays fit, and
        // the first array opens at column 11.
        Faulty{"NestedTooDeep", R"({"layer": )" + Repeated("[", 100000) + Repeated("]", 100000) + "}",
               "Resources/Maps/level3.json: the JSON nests deeper than 256 levels at line 1, column " +
                   std::to_string(11 + 255)},
        Faulty{"ChildrenNestedTooDeep", NestedChildren(70),
               "Resources/Maps/level3.json: " + Repeated("/children/0", 64) + ": objects nest deeper than 64 levels"},
        // Loop/Deep is 41 levels deep; placed 30 levels down, it would reach 71.
        Faulty{"InstanceNestedTooDeep", NestedChildren(30, R"({"template": "Loop/Deep"})"),
               "Resources/Maps/level3.json: " + Repeated("/children/0", 30) + "/template: objects nest deeper than 64 levels"},
        Faulty{"ValueCutInTheMessage", R"({"layer": [")" + Repeated("w", 200) + R"("]})",
               "Resources/Maps/level3.json: /layer: unknown layer [\"" + Repeated("w", 78) + "..."},
        Faulty{"ControlBytesEscaped", R"({"layer": "\u001b[2J"})",
               "Resources/Maps/level3.json: /layer: unknown layer \"\\u001b[2J\""},
        Faulty{"HugeNumber", R"({"position": [1e999, 0, 0]})",
               "Resources/Maps/level3.json: unreadable JSON: [json.exception.out_of_range.406] number overflow parsing '1e999'"},
        Faulty{"NotAnObject", R"([1, 2])", "Resources/Maps/level3.json: expected an object"},
        Faulty{"UnknownAssetKind", R"({"kind": "sound"})", "Resources/Maps/level3.json: /kind: unknown kind of asset \"sound\""},
        Faulty{"OverrideOfNothing", R"({"children": [{"template": "Loop/Leaf", "overrides": [{"path": "Arm"}]}]})",
               "Resources/Maps/level3.json: /children/0/overrides/0: expected {\"path\": ..., \"component\": type, "
               "\"fields\": {...}} or {\"path\": ..., \"components\": [...]}"},
        Faulty{"AddedComponentNowhere",
               R"({"children": [{"template": "Loop/Leaf", "overrides": [{"path": "Leg", "components": [{"type": "Lamp"}]}]}]})",
               "Resources/Maps/level3.json: /children/0/overrides/0/path: no object 'Leg' in the instance"},
        Faulty{"AddedComponentUnknown",
               R"({"children": [{"template": "Loop/Leaf", "overrides": [{"path": "Arm", "components": [{"type": "Lam"}]}]}]})",
               "Resources/Maps/level3.json: /children/0/overrides/0/components/0/type: unknown component type 'Lam'"}),
    [](const ::testing::TestParamInfo<Faulty>& param) { return param.param.name; });

TEST_F(AssetTest, EveryFaultOfAFileIsReportedInOneLoad) {
    folder.Write("Resources/Bad.json", R"({"tag": "Enemy", "components": [{"type": "Crat"}, {"type": "Crate", "x": 1}]})");
    StartEngine();
    AssetErrors errors;
    EXPECT_EQ(database().Load("Bad", errors), nullptr);
    // The unknown tag, the unknown type "Crat" and the unknown field "x" are counted apart, so
    // reading goes on after a fault and one load is enough to see them all.
    EXPECT_EQ(errors.size(), 3u);
}

TEST_F(AssetTest, AFaultyTemplateLeavesNothingBehindAndIsLoggedOnce) {
    // The first child is valid and the second is not, so the load may already have made objects
    // when it meets the fault.
    folder.Write("Resources/Bad.json", R"({"children": [{"name": "A"}, {"components": [{"type": "Crat"}]}]})");
    StartEngine();
    // Taken after the engine starts and before any load, so that objects of the engine's own don't
    // upset the comparison.
    size_t objectsBefore = engine->world().objectCount();
    LogCapture log;
    EXPECT_EQ(Resources::Load("Bad"), nullptr);
    // The second call fails like the first, but the count below shows that it adds no further log
    // line.
    EXPECT_EQ(Resources::Load("Bad"), nullptr);
    // The number is back where it was, so the refused template's root and its child "A" are gone
    // as well.
    EXPECT_EQ(engine->world().objectCount(), objectsBefore);
    EXPECT_EQ(log.Count("Resources/Bad.json: /children/1/components/0/type: unknown component type 'Crat'"), 1u);
}

}  // namespace
}  // namespace assets_test
