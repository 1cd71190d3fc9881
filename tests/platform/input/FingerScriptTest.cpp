/*
 * Checks the text format that describes finger input over time: one timed event or frame length
 * per line, with comments and blank lines allowed. Parsing gives a whole script or nothing; on a
 * fault the error string holds the source name, the line number and the reason. The fault table
 * compares complete messages, so it fixes their wording as well as the rules. Loading from a file
 * goes by the same rules and puts the file's path where the parser takes a name.
 */
#include "platform/input/FingerScript.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace platform {
namespace {

using Action = FingerScriptEvent::Action;

TEST(FingerScriptFormat, ReadsTimesActionsPositionsAndFingersAndSkipsCommentsAndBlankLines) {
    std::string error;
    // The text mixes both kinds of line ending, uses a tab and leading blanks, and has no line
    // break at the end; none of this may change the result.
    std::optional<FingerScript> script =
        ParseFingerScript("# a drag to the right, then a second finger\r\n"
                          "\n"
                          "0.50 down 270 800\r\n"
                          "  0.52\tmove 300.5 800   # comment after an event\n"
                          "0.52 down -10 1e3 2\n"
                          "1 up 2\n"
                          "1.50 up",
                          "steer.txt", error);
    ASSERT_TRUE(script) << error;
    // A line without a finger number means finger 0, and an up event keeps position (0,0) because
    // its line gives none. Coordinates may be negative or have an exponent, so 1e3 becomes 1000.
    // The two events at 0.52 stay in the order of the text, as equal times are allowed.
    EXPECT_EQ((std::vector<FingerScriptEvent>{
                  {0.50, Action::Down, 0, {270, 800}},
                  {0.52, Action::Move, 0, {300.5f, 800}},
                  {0.52, Action::Down, 2, {-10, 1000}},
                  {1.0, Action::Up, 2, {0, 0}},
                  {1.50, Action::Up, 0, {0, 0}},
              }),
              script->events);
}

TEST(FingerScriptFormat, FrameLinesGiveTheFrameLengthsInOrderBesideTheFingers) {
    std::string error;
    auto script = ParseFingerScript("0.016 frame 0.016\n0.02 down 1 2\n0.02 frame 0.004\n0.05 frame 0.03\n0.05 up\n",
                                    "input.txt", error);
    ASSERT_TRUE(script) << error;
    // Frame lines go to a list of their own: five lines give three lengths here and two events
    // below. They may stand between events and share a time with one.
    EXPECT_EQ(script->frameSeconds, (std::vector<float>{0.016f, 0.004f, 0.03f}));
    ASSERT_EQ(script->events.size(), 2u);
    EXPECT_EQ(script->events[1].action, FingerScriptEvent::Action::Up);
}

TEST(FingerScriptFormat, AnEmptyScriptHasNoEvents) {
    std::string error;
    std::optional<FingerScript> script = ParseFingerScript("# nothing yet\n\n", "empty.txt", error);
    // A script without events is a valid result; an empty optional is kept for faults.
    ASSERT_TRUE(script) << error;
    EXPECT_TRUE(script->events.empty());
}

// The error is the complete expected message, not a part of it.
struct FaultCase {
    const char* text;
    const char* error;
};

const FaultCase kFaults[] = {
    {"abc down 1 2", "input.txt:1: 'abc' is not a time in seconds"},
    {"0.5s down 1 2", "input.txt:1: '0.5s' is not a time in seconds"},
    {"-1 down 1 2", "input.txt:1: the time '-1' is negative"},
    {"0.5", "input.txt:1: the line has a time but no action (down, move or up)"},
    {"0.5 drag 1 2", "input.txt:1: unknown action 'drag' (expected down, move or up)"},
    {"0.5 DOWN 1 2", "input.txt:1: unknown action 'DOWN' (expected down, move or up)"},
    {"0.5 down 270", "input.txt:1: 'down' needs x and y in pixels"},
    {"0.5 down 1 2\n0.6 move 3", "input.txt:2: 'move' needs x and y in pixels"},
    {"0.5 down x 2", "input.txt:1: 'x' is not a pixel coordinate"},
    {"0.5 down 1 nan", "input.txt:1: 'nan' is not a pixel coordinate"},
    {"0.5 down 1 2 one", "input.txt:1: 'one' is not a finger number (a whole number from 0)"},
    {"0.5 down 1 2 -1", "input.txt:1: '-1' is not a finger number (a whole number from 0)"},
    {"0.5 down 1 2 1.5", "input.txt:1: '1.5' is not a finger number (a whole number from 0)"},
    {"0.5 down 1 2 3 4", "input.txt:1: unexpected '4' at the end of the line"},
    {"0.5 down 1 2\n0.6 up 0 0", "input.txt:2: unexpected '0' at the end of the line"},
    {"0.5 down 1 2\n0.4 up", "input.txt:2: the time '0.4' is earlier than the event before it"},
    {"0.5 move 1 2", "input.txt:1: finger 0 is not down"},
    {"0.5 down 1 2\n\n# lifted\n0.6 up\n0.7 up", "input.txt:5: finger 0 is not down"},
    {"0.5 down 1 2 3\n0.6 up", "input.txt:2: finger 0 is not down"},
    {"0.5 down 1 2\n0.6 down 3 4", "input.txt:2: finger 0 is already down (since line 1)"},
    {"0.5 frame", "input.txt:1: 'frame' needs the frame's length in seconds, and nothing after it"},
    {"0.5 frame 0.02 7", "input.txt:1: 'frame' needs the frame's length in seconds, and nothing after it"},
    {"0.5 frame 0", "input.txt:1: '0' is not a frame length (seconds above 0, at most 1)"},
    {"0.5 frame 2", "input.txt:1: '2' is not a frame length (seconds above 0, at most 1)"},
};

// Adds nothing to the base class but the parameter type, so each row of the table runs and fails
// as a test of its own.
class FingerScriptFaults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(FingerScriptFaults, RefuseTheScriptNamingTheFileAndLine) {
    std::string error;
    std::optional<FingerScript> script = ParseFingerScript(GetParam().text, "input.txt", error);
    EXPECT_FALSE(script);
    EXPECT_EQ(GetParam().error, error);
}

// The generated tests are numbered from 0 in table order, so a row inserted in the middle shifts
// the numbers after it.
INSTANTIATE_TEST_SUITE_P(Table, FingerScriptFaults, ::testing::ValuesIn(kFaults));

TEST(FingerScriptFile, LoadsAFileAndNamesItsPathInFaults) {
    testing::TempFolder folder;
    testing::WriteBytes(folder / "good.txt", "0.1 down 5 6\n0.2 up\n");
    // The first line is valid, but the fault on the second must refuse the whole file.
    testing::WriteBytes(folder / "bad.txt", "0.1 down 5 6\n0.2 lift\n");
    std::string error;

    std::optional<FingerScript> good = LoadFingerScript(folder / "good.txt", error);
    ASSERT_TRUE(good) << error;
    EXPECT_EQ(2u, good->events.size());

    // The same error string is used for the next two calls, so the exact comparisons also show
    // that a new error replaces the old one instead of being added to it.
    EXPECT_FALSE(LoadFingerScript(folder / "bad.txt", error));
    EXPECT_EQ((folder / "bad.txt").string() + ":2: unknown action 'lift' (expected down, move or up)", error);

    EXPECT_FALSE(LoadFingerScript(folder / "missing.txt", error));
    EXPECT_EQ((folder / "missing.txt").string() + ": there is no such file", error);
}

TEST(FingerScriptFile, TheExampleInTheFormatDescriptionIsAValidScript) {
    // Reads the page from the source tree, so the sources must be present where the test runs.
    std::string page =
        testing::ReadBytes(std::filesystem::path(MEDEVAC_SOURCE_DIR) / "docs" / "input-script.md");
    // Finds the first fence with nothing after it on its line, so the example must come before any
    // other such block on the page.
    size_t start = page.find("```\n");
    ASSERT_NE(std::string::npos, start);
    // Skips the four characters of the fence, three backticks and a line break; the example then
    // runs up to the next three backticks.
    start += 4;
    std::string example = page.substr(start, page.find("```", start) - start);
    std::string error;
    std::optional<FingerScript> script = ParseFingerScript(example, "input-script.md", error);
    ASSERT_TRUE(script) << error;
    // Tied to the text of the page: adding or removing an event in the example means changing this
    // number.
    EXPECT_EQ(6u, script->events.size());
}

}  // namespace
}  // namespace platform
