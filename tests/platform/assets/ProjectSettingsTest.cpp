/*
 * Writes or picks a ProjectSettings.json, hands its folder to LoadProjectSettings as an AssetRoot,
 * and checks either the settings that come back or the text of the refusal. The first test reads
 * the settings under the source tree's assets folder, and the others write their own into an
 * AssetFolder, so they don't depend on the shipped values. A load yields an empty result when it
 * fails and puts the reason in the AssetErrors passed in.
 */
#include "AssetFixture.h"

namespace assets_test {
namespace {

TEST(ProjectSettings, TheShippedSettingsLoadWithTheGamesTagsAndLayers) {
    // The message below looks at errors only when the load failed, and checks for an empty list
    // first, so that errors[0] is not read when there is no entry.
    AssetErrors errors;
    auto settings = LoadProjectSettings(AssetRoot(std::string(MEDEVAC_SOURCE_DIR) + "/assets"), errors);
    ASSERT_TRUE(settings) << (errors.empty() ? "" : errors[0].ToString());
    EXPECT_EQ(settings->buildTarget, "StandaloneLinux64");
    EXPECT_FLOAT_EQ(settings->fixedTimestep, 0.02f);
    EXPECT_EQ(settings->gravity, Vector3(0, -9.81f, 0));
    for (const char* tag : {"Player", "finish", "end", "turnoff", "jump", "soldier", "obstacle", "panzer", "radar", "grenade"})
        EXPECT_TRUE(settings->HasTag(tag)) << tag;
    // NameToLayer gives -1 for a name it doesn't know, so a number of 0 or more means that the
    // layer is defined. Its exact number is left open here.
    for (const char* layer : {"ground", "footlog", "panzer", "grenade", "strecherSoldier", "dropSoldier"})
        EXPECT_GE(settings->NameToLayer(layer), 0) << layer;
}

TEST(ProjectSettings, LayersMasksAndTheCollisionMatrix) {
    AssetFolder folder;
    // The pairs come before the layers in the file; they are still read against them.
    folder.Write("ProjectSettings.json", R"({"ignoreCollisions": [["dropSoldier", "ground"]],
                                             "layers": {"Default": 0, "ground": 8, "dropSoldier": 13}})");
    AssetErrors errors;
    auto settings = LoadProjectSettings(AssetRoot(folder.path()), errors);
    ASSERT_TRUE(settings) << (errors.empty() ? "" : errors[0].ToString());
    EXPECT_EQ(settings->NameToLayer("ground"), 8);
    EXPECT_EQ(settings->NameToLayer("nothing"), -1);
    // A name without a layer adds no bit and is not an error: bits 8 and 13 give 256 + 8192 =
    // 8448, and "nothing" leaves that as it is.
    EXPECT_EQ(settings->GetMask({"ground", "dropSoldier", "nothing"}), (1u << 8) | (1u << 13));
    // One pair in the file switches the collision off in both directions. Pairs that the file
    // doesn't list still collide, a layer with itself included.
    EXPECT_FALSE(settings->LayersCollide(8, 13));
    EXPECT_FALSE(settings->LayersCollide(13, 8));
    EXPECT_TRUE(settings->LayersCollide(8, 8));
    EXPECT_TRUE(settings->LayersCollide(0, 13));
}

// One row of the refusal table: the whole text of the settings file and the whole report expected
// for it. Both point to string literals, which outlive the tests.
struct BadSettings {
    const char* content;
    const char* fault;
};

class FaultySettings : public ::testing::TestWithParam<BadSettings> {};

TEST_P(FaultySettings, AreRefusedWithTheKey) {
    AssetFolder folder;
    folder.Write("ProjectSettings.json", GetParam().content);
    AssetErrors errors;
    // A refused file must yield no settings at all, not settings with the bad key left at its
    // default.
    EXPECT_FALSE(LoadProjectSettings(AssetRoot(folder.path()), errors));
    // Stops the test before errors[0] is read from an empty list, and also fails when one mistake
    // is reported twice.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].ToString(), GetParam().fault);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FaultySettings,
    ::testing::Values(BadSettings{"{", "ProjectSettings.json: malformed JSON at byte 2 (line 1, column 2)"},
                    BadSettings{"[]", "ProjectSettings.json: is not a JSON object"},
                    BadSettings{R"({"fixedTimestep": 0})",
                                "ProjectSettings.json: /fixedTimestep: expected a number of seconds from 0.0001 to 1"},
                    // Above 0 as a double, 0 as a float.
                    BadSettings{R"({"fixedTimestep": 1e-300})",
                                "ProjectSettings.json: /fixedTimestep: expected a number of seconds from 0.0001 to 1"},
                    BadSettings{R"({"gravity": [0, "down", 0]})",
                                "ProjectSettings.json: /gravity: expected [x, y, z] in m/s², each from -1000 to 1000"},
                    // Infinite as a float.
                    BadSettings{R"({"gravity": [0, 1e300, 0]})",
                                "ProjectSettings.json: /gravity: expected [x, y, z] in m/s², each from -1000 to 1000"},
                    BadSettings{"{\n  \"tags\": [\"a\"\n  \"b\"]}",
                                "ProjectSettings.json: malformed JSON at byte 22 (line 3, column 5)"},
                    BadSettings{R"({"layers": {"ground": 32}})",
                                "ProjectSettings.json: /layers/ground: expected a layer number from 0 to 31"},
                    BadSettings{R"({"layers": {"a": 8, "b": 8}})",
                                "ProjectSettings.json: /layers/b: layer 8 is already 'a'"},
                    BadSettings{R"({"ignoreCollisions": [["ground", "Default"]]})",
                                "ProjectSettings.json: /ignoreCollisions/0: unknown layer 'ground'"},
                    BadSettings{R"({"tags": [""]})", "ProjectSettings.json: /tags/0: expected a tag name"},
                    BadSettings{R"({"gravty": [0, -9.81, 0]})", "ProjectSettings.json: /gravty: unknown setting 'gravty'"}));

// Each tag is kept once, in the order of its first mention, however long the list.
TEST(ProjectSettings, ALongListOfTagsKeepsEachOnce) {
    std::string tags;
    // Writes t0 to t99999 twice over, since i % 100000 starts again at i = 100000. The comma goes
    // before every entry but the first, which keeps the list valid JSON.
    for (int i = 0; i < 200000; ++i) tags += (i ? ",\"t" : "\"t") + std::to_string(i % 100000) + "\"";
    AssetFolder folder;
    folder.Write("ProjectSettings.json", "{\"tags\": [" + tags + "]}");
    AssetErrors errors;
    std::optional<ProjectSettings> settings = LoadProjectSettings(AssetRoot(folder.path()), errors);
    ASSERT_TRUE(settings) << errors.front().ToString();
    // Tags from the file are added to those that a default ProjectSettings already has, so that
    // number is counted in rather than written out.
    ASSERT_EQ(settings->tags.size(), 100000u + ProjectSettings().tags.size());
    EXPECT_EQ(settings->tags.back(), "t99999");
    EXPECT_TRUE(settings->HasTag("t5"));
}

TEST(ProjectSettings, AMissingFileIsNamed) {
    AssetFolder folder;
    AssetErrors errors;
    // Nothing was written to the folder. The report only has to contain the file's name, so the
    // rest of its wording may change.
    EXPECT_FALSE(LoadProjectSettings(AssetRoot(folder.path()), errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].ToString().find("ProjectSettings.json"), std::string::npos);
}

}  // namespace
}  // namespace assets_test
