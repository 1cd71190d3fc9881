// The finish row's labels as the running game shows them, read back from a dump of the StackSandbox scene.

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

TEST(FinishLabelsDump, TheRowReadsX1Point0ToX4Point0InOrder) {
    platform::testing::TempFolder dir;
    platform::testing::RunResult result = platform::testing::RunMedevac(
        std::string("--headless --scene StackSandbox --assets ") + MEDEVAC_BUILD_ASSETS + " --data-dir " +
        (dir / "data").string() + " --dump " + (dir / "dump.json").string() + " --at 0.1");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    json dump = json::parse(std::ifstream(dir / "dump.json"));
    std::vector<std::string> texts;
    for (const json& root : dump["objects"])
        if (root["path"] == "FinishArea") CollectLabels(root, texts);

    std::vector<std::string> expected;
    for (int tenths = 10; tenths <= 40; ++tenths) {
        std::string label = "X";
        label += std::to_string(tenths / 10);
        label += '.';
        label += std::to_string(tenths % 10);
        expected.push_back(label);
    }
    EXPECT_EQ(texts, expected);
}

}  // namespace
