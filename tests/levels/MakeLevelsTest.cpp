// The level files are what make-levels writes from the course files, and a course that does not read is
// refused with its file and line.

#include "support/RunCommand.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

using platform::testing::RunCommand;
using platform::testing::RunResult;

// Runs the make-levels tool as a command and judges it by its exit code, its output and the files
// it leaves. One test makes the five maps again from the committed courses and compares their text
// with the maps under assets. The other gives it a folder with a single faulty course and expects
// a refusal that names the fault.
std::string Text(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

const std::string Tool = MEDEVAC_MAKE_LEVELS_TOOL;
const std::filesystem::path Source = MEDEVAC_SOURCE_DIR;

TEST(MakeLevels, TheCommittedMapsAreWhatTheCoursesMake) {
    platform::testing::TempFolder out;
    // The tool takes the folder of courses first and the folder to write to second.
    RunResult run = RunCommand(Tool + " " + (Source / "tools/make-levels/courses").string() + " " + out.path().string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (int map = 1; map <= 5; ++map) {
        std::string name = "level" + std::to_string(map) + ".json";
        std::string made = Text(out / name);
        // Text gives an empty string for a file that cannot be opened, so without this a map
        // missing on both sides would compare as equal.
        ASSERT_FALSE(made.empty()) << name;
        EXPECT_EQ(made, Text(Source / "assets/Resources/Maps" / name)) << name << " is stale: run make-levels";
    }
}

struct BadCourse {
    const char* name;
    const char* text;
    // The fault is a part of the output, not the whole of it, so the tool may print more around
    // it.
    const char* fault;
};

class BadCourses : public ::testing::TestWithParam<BadCourse> {};

TEST_P(BadCourses, AreRefusedNamingTheLine) {
    platform::testing::TempFolder folder;
    // The expected faults contain this file name, so the two have to change together.
    folder.Write("in/level9.course", GetParam().text);
    RunResult run = RunCommand(Tool + " " + (folder / "in").string() + " " + (folder / "out").string());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find(GetParam().fault), std::string::npos) << run.output;
    // A refused course must leave no level behind, not even a partly written one.
    EXPECT_FALSE(std::filesystem::exists(folder / "out/level9.json"));
}

INSTANTIATE_TEST_SUITE_P(
    Courses, BadCourses,
    ::testing::Values(BadCourse{"UnknownPiece", "finish 100\ntnak 20 0\n", "level9.course:2: unknown setting or piece 'tnak'"},
                      BadCourse{"NotANumber", "soldiers ten 0 4\n", "level9.course:1: 'ten' is not a number"},
                      BadCourse{"UnknownOption", "ramp 20 0 hight=3\n", "level9.course:1: 'ramp' has no option 'hight'"},
                      BadCourse{"OutsideTheLane", "width 9\nbarricade 20 7\n", "level9.course:2: lies outside the lane"},
                      BadCourse{"InsideATurn", "finish 120\nturn 40 right\nsandbags 44 0\n",
                                "level9.course:3: lies in a turn or off the course"},
                      BadCourse{"TurnsTooClose", "finish 200\nturn 40 right\nturn 50 left\n", "comes too soon"},
                      BadCourse{"TankOfNoModel", "tank 30 0 id=2\n", "level9.course:1: a tank is model 1 or 3"},
                      BadCourse{"SkyOfNoColour", "sky 5fb4g5\n", "level9.course:1: '5fb4g5' is not a colour"},
                      BadCourse{"SunBelowTheHorizon", "sun -10 0 0.5 ffffff 0.5\n", "level9.course:1: the sun shines down"},
                      BadCourse{"SunWithoutShadows", "sun 40 0 0.5 ffffff\n", "level9.course:1: 'sun' takes 5 values"},
                      BadCourse{"FogEndingBeforeItStarts", "fog cccccc 80 40\n",
                                "level9.course:1: the fog starts at 0 or further and ends beyond its start"}),
    [](const ::testing::TestParamInfo<BadCourse>& param) { return std::string(param.param.name); });

}  // namespace
