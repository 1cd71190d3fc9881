// The finish row's labels as the running game shows them, read back from a dump of the StackSandbox scene
// and of every shipped map.

#include "support/RunCommand.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// The texts of the labels below `object`, depth first.
void CollectLabels(const json& object, std::vector<std::string>& texts) {
    for (const json& component : object["components"])
        if (component["type"] == "TextLabel") texts.push_back(component["fields"]["text"]);
    for (const json& child : object["children"]) CollectLabels(child, texts);
}

// The texts of the labels of every finish row in the tree below `object`, rows in the order found.
void CollectRows(const json& object, std::vector<std::vector<std::string>>& rows) {
    if (object["name"] == "FinishArea") {
        CollectLabels(object, rows.emplace_back());
        return;
    }
    for (const json& child : object["children"]) CollectRows(child, rows);
}

struct Run {
    const char* name;
    const char* what;  // the options that choose the scene or the map
};

class FinishLabelsDump : public ::testing::TestWithParam<Run> {};

TEST_P(FinishLabelsDump, TheRowReadsX1Point0ToX4Point0InOrder) {
    platform::testing::TempFolder dir;
    platform::testing::RunResult result = platform::testing::RunMedevac(
        std::string("--headless ") + GetParam().what + " --assets " + MEDEVAC_BUILD_ASSETS + " --data-dir " +
        (dir / "data").string() + " --dump " + (dir / "dump.json").string() + " --at 0.1");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    json dump = json::parse(std::ifstream(dir / "dump.json"));
    std::vector<std::vector<std::string>> rows;
    for (const json& root : dump["objects"]) CollectRows(root, rows);

    std::vector<std::string> expected;
    for (int tenths = 10; tenths <= 40; ++tenths) {
        std::string label = "X";
        label += std::to_string(tenths / 10);
        label += '.';
        label += std::to_string(tenths % 10);
        expected.push_back(label);
    }
    EXPECT_EQ(rows, std::vector<std::vector<std::string>>{expected});
}

INSTANTIATE_TEST_SUITE_P(Scenes, FinishLabelsDump,
                         ::testing::Values(Run{"StackSandbox", "--scene StackSandbox"}, Run{"Map1", "--map 1"},
                                           Run{"Map2", "--map 2"}, Run{"Map3", "--map 3"}, Run{"Map4", "--map 4"},
                                           Run{"Map5", "--map 5"}),
                         [](const ::testing::TestParamInfo<Run>& param) { return std::string(param.param.name); });

}  // namespace
