// The built-in player from the command line on a test course: the summary of a run of levels against the
// trace and the stored progress, and the same run twice giving the same trace.

#include "support/MapNine.h"
#include "support/RunCommand.h"
#include "support/TempFolder.h"
#include "support/TraceFile.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using nlohmann::json;
using platform::testing::RunMedevac;
using platform::testing::RunResult;
using platform::testing::TempFolder;
using platform::testing::TraceFile;

// The built game's assets with a test course as map 9: soldiers in groups on both sides of the lane, barrels
// between them, a tank patrolling beside the lane, then the finish line, the beds and the end.
struct TestCourse : platform::testing::MapNine {
    TestCourse() {
        json level = LevelOne();
        json& children = level["children"];
        for (json& child : children) {
            if (child["name"] == "Soldiers") {
                for (int group = 0; group < 4; ++group)
                    for (int i = 0; i < 3; ++i)
                        child["children"].push_back({{"template", "Characters/Soldier"},
                                                     {"name", "Soldier " + std::to_string(group * 3 + i)},
                                                     {"position", {group % 2 ? 2.5 : -2.5, 0.3, 14 + 18 * group + 1.5 * i}}});
            }
        }
        for (int group = 0; group < 4; ++group)
            children.push_back({{"template", "Pieces/Barrels"}, {"position", {0, 0, 15.5 + 18 * group}}});
        children.push_back({{"template", "Pieces/Tank"}, {"position", {9, 0, 40}}, {"rotation", {0, 0, 0}}});
        children.push_back({{"template", "Pieces/FinishLine"}, {"position", {0, 0, 100}}});
        children.push_back({{"template", "Pieces/FinishArea"}, {"position", {0, 0, 100}}});
        children.push_back({{"template", "Pieces/CourseEnd"}, {"position", {0, 0, 230}}});
        Write(level);
    }

    RunResult Run(const std::string& name, const std::string& options) const {
        // A run the bot cannot end stops at ten minutes of game time.
        return RunMedevac("--headless --frames 36000 --map 9 --seed 3 --assets " + root.string() + " --data-dir " +
                          (dir / name).string() + " --trace " + (dir / (name + ".jsonl")).string() + " " + options);
    }
};

TEST(BotRun, ASummaryLinePerLevelAgreesWithTheTraceAndTheStoredGold) {
    TestCourse course;
    std::string summary = (course.dir / "summary.jsonl").string();
    RunResult result = course.Run("bot", "--bot --levels 3 --summary " + summary);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    std::vector<json> lines = TraceFile::ReadLines(summary);
    ASSERT_EQ(lines.size(), 3u);

    // The stored gold as the trace saw it written, and the level numbers entered.
    std::vector<int64_t> goldWritten, levelsEntered;
    for (const json& line : course.Trace("bot")) {
        if (line["kind"] == "call" && line["call"] == "SetInt" && line["args"]["key"] == "GOLD")
            goldWritten.push_back(line["args"]["value"]);
        if (line["kind"] == "event" && line["event"] == "level") levelsEntered.push_back(line["args"]["level"]);
    }
    int64_t gold = 0, level = 1;
    size_t wins = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const json& line = lines[i];
        SCOPED_TRACE(line.dump());
        EXPECT_EQ(line["map"], 9);
        EXPECT_EQ(line["level"], level);
        EXPECT_EQ(line["gold_before"], gold);
        EXPECT_EQ(line["gold_after"].get<int64_t>(), line["gold_before"].get<int64_t>() + line["reward"].get<int64_t>());
        EXPECT_GE(line["picked"].get<int>(), line["bedded"].get<int>());
        EXPECT_GT(line["seconds"].get<double>(), 5);
        if (line["won"]) {
            ++wins;
            // The multiplier is a float, and its hundredfold is rounded up: X2.4 pays 241.
            float mult = static_cast<float>(line["mult"].get<double>());
            EXPECT_EQ(line["reward"].get<int64_t>(), static_cast<int64_t>(std::ceil(mult * 100.0f)));
            ASSERT_LT(wins - 1, goldWritten.size());
            EXPECT_EQ(goldWritten[wins - 1], line["gold_after"]);
            ++level;
        } else {
            EXPECT_EQ(line["reward"], 0);
            EXPECT_FALSE(line["ended_by"].is_null());
        }
        gold = line["gold_after"];
        EXPECT_EQ(levelsEntered.at(i + 1), level) << "the next entry plays the next level only after a win";
    }
    EXPECT_GE(wins, 2u) << "the bot wins the test course";
}

TEST(BotRun, TheSameSeedAndTheSameFingersGiveTheSameTrace) {
    TestCourse course;
    for (const char* how : {"--bot --frames 2400", "--bot straight --frames 1200"}) {
        SCOPED_TRACE(how);
        ASSERT_EQ(course.Run("first", how).exitCode, 0);
        ASSERT_EQ(course.Run("second", how).exitCode, 0);
        std::ifstream first(course.dir / "first.jsonl"), second(course.dir / "second.jsonl");
        std::stringstream a, b;
        a << first.rdbuf();
        b << second.rdbuf();
        EXPECT_GT(a.str().size(), 1000u);
        EXPECT_TRUE(a.str() == b.str()) << "the traces differ";
        std::filesystem::remove_all(course.dir / "first");
        std::filesystem::remove_all(course.dir / "second");
    }
}

TEST(BotRun, ARecordedRunPlayedBackFromItsRecordingGivesTheSameTrace) {
    TestCourse course;
    for (const char* player : {"--bot", "--chaos"}) {
        SCOPED_TRACE(player);
        std::string recording = (course.dir / "fingers.txt").string();
        ASSERT_EQ(course.Run("played", std::string(player) + " --frames 1800 --record " + recording).exitCode, 0);
        ASSERT_EQ(course.Run("replayed", "--frames 1800 --input " + recording).exitCode, 0);
        std::ifstream played(course.dir / "played.jsonl"), replayed(course.dir / "replayed.jsonl");
        std::stringstream a, b;
        a << played.rdbuf();
        b << replayed.rdbuf();
        std::ifstream fingers(recording);
        std::stringstream script;
        script << fingers.rdbuf();
        EXPECT_NE(script.str().find(" down "), std::string::npos) << "the recording holds the run's fingers";
        EXPECT_NE(a.str().find("\"GAMING\""), std::string::npos) << "the fingers started the race";
        EXPECT_TRUE(a.str() == b.str()) << "the replay's trace differs";
        std::filesystem::remove_all(course.dir / "played");
        std::filesystem::remove_all(course.dir / "replayed");
    }
}

TEST(BotRun, ARecordingHoldsItsFrameLengthsSoThePlaybackRunsFrameForFrame) {
    TestCourse course;
    // Frames of 1/50 s, played back by a run whose own frame time would be 1/60 s.
    std::string recording = (course.dir / "fingers.txt").string();
    ASSERT_EQ(course.Run("played", "--bot --frame-time 0.02 --frames 900 --record " + recording).exitCode, 0);
    ASSERT_EQ(course.Run("replayed", "--frames 900 --input " + recording).exitCode, 0);
    std::ifstream played(course.dir / "played.jsonl"), replayed(course.dir / "replayed.jsonl");
    std::stringstream a, b;
    a << played.rdbuf();
    b << replayed.rdbuf();
    EXPECT_TRUE(a.str() == b.str()) << "the replay's trace differs";
}

// FNV-1a over the trace's bytes: a change anywhere in the run changes it.
uint64_t Fingerprint(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    uint64_t hash = 1469598103934665603ull;
    for (char c; in.get(c);) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return hash;
}

TEST(BotRun, AScriptedRunOfTheTestCourseKeepsItsPinnedTrace) {
    TestCourse course;
    // A tap to start, a drag right onto the first group and back left past the barrels, held to the end.
    std::string script = "0.5 down 270 800\n";
    for (int i = 1; i <= 60; ++i) script += std::to_string(0.5 + i / 60.0) + " move " + std::to_string(270 + 5 * i) + " 800\n";
    for (int i = 1; i <= 60; ++i) script += std::to_string(1.5 + i / 60.0) + " move " + std::to_string(570 - 5 * i) + " 800\n";
    course.dir.Write("script.txt", script);
    ASSERT_EQ(course.Run("scripted", "--frames 900 --input " + (course.dir / "script.txt").string()).exitCode, 0);
    // When behaviour changes on purpose, the new value is the one printed here.
    EXPECT_EQ(Fingerprint(course.dir / "scripted.jsonl"), 9143948855842116448u) << "the trace of the scripted run changed";
}

}  // namespace
