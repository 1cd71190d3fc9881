// The five shipped maps, played by the built-in player from a fresh data folder: each is won at X2.0 or more
// by the bot that steers, punished when run straight, and takes 15 to 45 seconds from the first touch to the
// finish line.

#include "support/RunCommand.h"
#include "support/TempFolder.h"
#include "support/TraceFile.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace {

using nlohmann::json;
using platform::testing::RunMedevac;
using platform::testing::TempFolder;
using platform::testing::TraceFile;

struct Played {
    json summary;
    double toFinishLine = -1;  // game seconds from the first touch to the first bed past the finish line
};

Played Play(int map, const char* how) {
    TempFolder dir;
    std::string trace = (dir / "trace.jsonl").string(), summary = (dir / "summary.jsonl").string();
    auto result = RunMedevac("--headless --frames 6000 --seed 1 --levels 1 --map " + std::to_string(map) + " --bot " + how +
                             " --assets " + MEDEVAC_BUILD_ASSETS + " --data-dir " + (dir / "data").string() +
                             " --trace " + trace + " --summary " + summary);
    Played played;
    EXPECT_EQ(result.exitCode, 0) << result.output;
    auto lines = TraceFile::ReadLines(summary);
    if (lines.size() != 1) {
        ADD_FAILURE() << "map " << map << " " << how << " settled " << lines.size() << " levels";
        return played;
    }
    played.summary = lines[0];
    double started = -1;
    for (const json& line : TraceFile::ReadLines(trace)) {
        if (line["kind"] != "event") continue;
        if (line["event"] == "status" && line["args"]["to"] == "GAMING") started = line["time"];
        if (line["event"] == "bed" && played.toFinishLine < 0) played.toFinishLine = line["time"].get<double>() - started;
    }
    return played;
}

class ShippedLevel : public testing::TestWithParam<int> {};

TEST_P(ShippedLevel, IsWonAtX2OrMoreByTheBotAndPunishedWhenRunStraight) {
    Played steered = Play(GetParam(), "win");
    EXPECT_EQ(steered.summary["won"], true) << steered.summary.dump();
    EXPECT_GE(steered.summary["mult"].get<double>(), 2.0) << steered.summary.dump();
    EXPECT_GE(steered.toFinishLine, 15);
    EXPECT_LE(steered.toFinishLine, 45);

    Played straight = Play(GetParam(), "straight");
    bool punished = straight.summary["won"] == false || straight.summary["mult"].get<double>() <= 1.2;
    EXPECT_TRUE(punished) << straight.summary.dump();
}

INSTANTIATE_TEST_SUITE_P(Maps, ShippedLevel, testing::Values(1, 2, 3, 4, 5),
                         [](const testing::TestParamInfo<int>& map) { return "Map" + std::to_string(map.param); });

}  // namespace
