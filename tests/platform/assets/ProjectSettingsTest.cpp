#include "AssetFixture.h"

namespace assets_test {
namespace {

TEST(ProjectSettings, TheShippedSettingsLoadWithTheGamesTagsAndLayers) {
    AssetErrors errors;
    auto settings = LoadProjectSettings(AssetRoot(std::string(MEDEVAC_SOURCE_DIR) + "/assets"), errors);
    ASSERT_TRUE(settings) << (errors.empty() ? "" : errors[0].ToString());
    EXPECT_EQ(settings->buildTarget, "StandaloneLinux64");
    EXPECT_FLOAT_EQ(settings->fixedTimestep, 0.02f);
    EXPECT_EQ(settings->gravity, Vector3(0, -9.81f, 0));
    for (const char* tag : {"Player", "finish", "end", "turnoff", "jump", "soldier", "obstacle", "panzer", "radar", "grenade"})
        EXPECT_TRUE(settings->HasTag(tag)) << tag;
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
    EXPECT_EQ(settings->GetMask({"ground", "dropSoldier", "nothing"}), (1u << 8) | (1u << 13));
    EXPECT_FALSE(settings->LayersCollide(8, 13));
    EXPECT_FALSE(settings->LayersCollide(13, 8));
    EXPECT_TRUE(settings->LayersCollide(8, 8));
    EXPECT_TRUE(settings->LayersCollide(0, 13));
}

struct BadSettings {
    const char* content;
    const char* fault;
};

class FaultySettings : public ::testing::TestWithParam<BadSettings> {};

TEST_P(FaultySettings, AreRefusedWithTheKey) {
    AssetFolder folder;
    folder.Write("ProjectSettings.json", GetParam().content);
    AssetErrors errors;
    EXPECT_FALSE(LoadProjectSettings(AssetRoot(folder.path()), errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].ToString(), GetParam().fault);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FaultySettings,
    ::testing::Values(BadSettings{"{", "ProjectSettings.json: is not a JSON object"},
                    BadSettings{R"({"fixedTimestep": 0})",
                                "ProjectSettings.json: /fixedTimestep: expected a number of seconds above 0 and at most 1"},
                    BadSettings{R"({"gravity": [0, "down", 0]})", "ProjectSettings.json: /gravity: expected [x, y, z]"},
                    BadSettings{R"({"layers": {"ground": 32}})",
                                "ProjectSettings.json: /layers/ground: expected a layer number from 0 to 31"},
                    BadSettings{R"({"layers": {"a": 8, "b": 8}})",
                                "ProjectSettings.json: /layers/b: layer 8 is already 'a'"},
                    BadSettings{R"({"ignoreCollisions": [["ground", "Default"]]})",
                                "ProjectSettings.json: /ignoreCollisions/0: unknown layer 'ground'"},
                    BadSettings{R"({"tags": [""]})", "ProjectSettings.json: /tags/0: expected a tag name"},
                    BadSettings{R"({"gravty": [0, -9.81, 0]})", "ProjectSettings.json: /gravty: unknown setting 'gravty'"}));

TEST(ProjectSettings, AMissingFileIsNamed) {
    AssetFolder folder;
    AssetErrors errors;
    EXPECT_FALSE(LoadProjectSettings(AssetRoot(folder.path()), errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].ToString().find("ProjectSettings.json"), std::string::npos);
}

}  // namespace
}  // namespace assets_test
