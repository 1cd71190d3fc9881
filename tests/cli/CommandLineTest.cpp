/*
 * Feeds lists of arguments straight to ParseCommandLine, without starting the game, and compares
 * the outcome, the error text and the options that come back. Two tables carry the bulk: refused
 * lists with their exact error, and accepted lists with the values they store, each row running as
 * a test of its own. The tests after them cover what the rows leave out, such as the optional
 * value of --bot, the defaults and the help text.
 */
#include "platform/app/CommandLine.h"

#include <gtest/gtest.h>

namespace {

using platform::ParseCommandLine;
using Outcome = platform::ParsedCommandLine::Outcome;

// The arguments come without the program's name in front. The error is compared in full, so a
// change of wording or of a range in a message has to be made here too.
struct BadArguments {
    std::vector<std::string> arguments;
    std::string error;
};

class RefusedCommandLine : public testing::TestWithParam<BadArguments> {};

TEST_P(RefusedCommandLine, NamesTheOptionAndTheProblem) {
    auto parsed = ParseCommandLine(GetParam().arguments);
    EXPECT_EQ(parsed.outcome, Outcome::Error);
    EXPECT_EQ(parsed.error, GetParam().error);
}

// Rows sit just outside the ranges in the messages: --map 0 and 100 around 1 to 99, --level
// 1000001 above 1000000. The seed of nines is above 2^64 - 1 and must be refused, not wrapped
// round. For --at 3600 at 0.001 s the count is 3600 / 0.001 = 3600000 frames, over the 216000
// allowed. An empty value leaves nothing between the option and the colon. Control bytes come back
// escaped, the byte 1b as the four characters \x1b, so they do not act on the terminal that shows
// the error.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedCommandLine,
    testing::Values(BadArguments{{"--bogus"}, "unknown option '--bogus'"},
                    BadArguments{{"frames"}, "unknown option 'frames'"},
                    BadArguments{{"--frames"}, "--frames needs a value (N)"},
                    BadArguments{{"--frames", "-3"}, "--frames -3: expects a whole number of frames, 0 or more"},
                    BadArguments{{"--frames", "12x"}, "--frames 12x: expects a whole number of frames, 0 or more"},
                    BadArguments{{"--frames="}, "--frames : expects a whole number of frames, 0 or more"},
                    BadArguments{{"--seed", "99999999999999999999"},
                                 "--seed 99999999999999999999: expects a whole number from 0 to 18446744073709551615"},
                    BadArguments{{"--frame-time", "0"}, "--frame-time 0: expects a number of seconds from 0.0001 to 1"},
                    BadArguments{{"--frame-time", "nan"}, "--frame-time nan: expects a number of seconds from 0.0001 to 1"},
                    // Above 0 as a double, 0 as a float.
                    BadArguments{{"--frame-time", "1e-46"}, "--frame-time 1e-46: expects a number of seconds from 0.0001 to 1"},
                    BadArguments{{"--screenshot", "s.png", "--frame-time", "0.001", "--at", "3600"},
                                 "--at 3600 at a frame time of 0.001 s takes 3600000 frames; a screenshot or a dump runs at "
                                 "most 216000"},
                    BadArguments{{"--bogus\x1b[2J"}, "unknown option '--bogus\\x1b[2J'"},
                    BadArguments{{"--frames", "\a\n"}, "--frames \\x07\\n: expects a whole number of frames, 0 or more"},
                    BadArguments{{"--headless=yes"}, "--headless takes no value"},
                    BadArguments{{"--trace", ""}, "--trace : expects a file name"},
                    BadArguments{{"--input", ""}, "--input : expects a file name"},
                    BadArguments{{"--size", "540"}, "--size 540: expects a width and a height from 1 to 16384, as 540x960"},
                    BadArguments{{"--size", "0x960"}, "--size 0x960: expects a width and a height from 1 to 16384, as 540x960"},
                    BadArguments{{"--size", "540x960x2"},
                                 "--size 540x960x2: expects a width and a height from 1 to 16384, as 540x960"},
                    BadArguments{{"--at", "-1"}, "--at -1: expects a number of seconds from 0 to 3600"},
                    BadArguments{{"--screenshot", "a.png", "--headless"}, "--screenshot draws, so it cannot run --headless"},
                    BadArguments{{"--at", "2"}, "--at is the time of a --screenshot or a --dump, which is missing"},
                    BadArguments{{"--headless", "--at", "2"},
                                 "--at is the time of a --screenshot or a --dump, which is missing"},
                    BadArguments{{"--dump", ""}, "--dump : expects a file name"},
                    BadArguments{{"--dump", "tree.json", "--at", "2"},
                                 "--dump needs --headless or --screenshot to run the frames before it"},
                    BadArguments{{"--map-picture", "map.png", "--headless"},
                                 "--map-picture draws one picture of its own; give it without --headless, --screenshot or --dump"},
                    BadArguments{{"--map-picture", "map.png", "--screenshot", "a.png"},
                                 "--map-picture draws one picture of its own; give it without --headless, --screenshot or --dump"},
                    BadArguments{{"--level", "0"}, "--level 0: expects a whole number from 1 to 1000000"},
                    BadArguments{{"--level", "1000001"}, "--level 1000001: expects a whole number from 1 to 1000000"},
                    BadArguments{{"--level", "-2"}, "--level -2: expects a whole number from 1 to 1000000"},
                    BadArguments{{"--level=2.5"}, "--level 2.5: expects a whole number from 1 to 1000000"},
                    BadArguments{{"--level", "99999999999999999999"},
                                 "--level 99999999999999999999: expects a whole number from 1 to 1000000"},
                    BadArguments{{"--map", "0"}, "--map 0: expects a whole number from 1 to 99"},
                    BadArguments{{"--map", "100"}, "--map 100: expects a whole number from 1 to 99"},
                    BadArguments{{"--map", "three"}, "--map three: expects a whole number from 1 to 99"},
                    BadArguments{{"--map"}, "--map needs a value (N)"},
                    BadArguments{{"--bot", "crooked"}, "--bot crooked: expects win or straight"},
                    BadArguments{{"--levels", "0"}, "--levels 0: expects a whole number from 1 to 1000000"},
                    BadArguments{{"--summary"}, "--summary needs a value (FILE)"}));

// An empty level or map means that the option was not given, which the parser must keep apart from
// a number the user chose.
struct GoodArguments {
    std::vector<std::string> arguments;
    std::optional<int> level, map;
    std::string dumpPath;
    double at;
};

class AcceptedCommandLine : public testing::TestWithParam<GoodArguments> {};

// The outcome is an ASSERT because the options of a refused list say nothing about these values;
// the parser's own error is printed with the failure.
TEST_P(AcceptedCommandLine, StoresTheValues) {
    auto parsed = ParseCommandLine(GetParam().arguments);
    ASSERT_EQ(parsed.outcome, Outcome::Run) << parsed.error;
    EXPECT_EQ(parsed.options.level, GetParam().level);
    EXPECT_EQ(parsed.options.map, GetParam().map);
    EXPECT_EQ(parsed.options.dumpPath, GetParam().dumpPath);
    EXPECT_DOUBLE_EQ(parsed.options.at, GetParam().at);
}

// The accepted ends of the ranges, 1 and 1000000 for --level and 1 and 99 for --map, are the
// partners of the refused rows above. --at stands only beside a --dump or a --screenshot, since
// alone it is an error; where it is left out, 0 is expected.
INSTANTIATE_TEST_SUITE_P(
    Cases, AcceptedCommandLine,
    testing::Values(GoodArguments{{}, std::nullopt, std::nullopt, "", 0},
                    GoodArguments{{"--level", "1"}, 1, std::nullopt, "", 0},
                    GoodArguments{{"--level=1000000", "--map", "99"}, 1000000, 99, "", 0},
                    GoodArguments{{"--map=1", "--level", "42"}, 42, 1, "", 0},
                    GoodArguments{{"--headless", "--dump", "tree.json", "--at", "0.5"}, std::nullopt, std::nullopt,
                                  "tree.json", 0.5},
                    GoodArguments{{"--at=3", "--screenshot", "a.png", "--dump=tree.json", "--map", "7"},
                                  std::nullopt, 7, "tree.json", 3}));

// The value of --bot is optional, so the parser has to look at the next argument before taking it:
// in --bot --levels 3 the next one starts an option of its own, and the mode becomes win. Without
// --bot the mode is an empty text.
TEST(CommandLine, TheBotsModeMayBeLeftOutOrGiven) {
    struct Case {
        std::vector<std::string> arguments;
        const char* bot;
    };
    for (const Case& c : {Case{{"--bot"}, "win"}, Case{{"--bot", "--levels", "3"}, "win"}, Case{{"--bot", "win"}, "win"},
                          Case{{"--bot=straight"}, "straight"}, Case{{"--bot", "straight", "--headless"}, "straight"},
                          Case{{"--headless"}, ""}}) {
        auto parsed = ParseCommandLine(c.arguments);
        ASSERT_EQ(parsed.outcome, Outcome::Run) << parsed.error;
        EXPECT_EQ(parsed.options.bot, c.bot) << c.arguments.size();
    }
    auto parsed = ParseCommandLine({"--bot", "--levels", "20", "--summary", "s.jsonl"});
    EXPECT_EQ(parsed.options.levels, 20);
    EXPECT_EQ(parsed.options.summaryPath, "s.jsonl");
}

// --at is legal here because a screenshot is asked for. The last check makes sure that asking for
// one does not switch on --headless, as the parser refuses the two together.
TEST(CommandLine, ReadsTheWindowAndScreenshotOptions) {
    auto parsed = ParseCommandLine({"--size", "720x1280", "--fullscreen", "--screenshot=out.png", "--at", "2.5"});
    ASSERT_EQ(parsed.outcome, Outcome::Run) << parsed.error;
    EXPECT_EQ(parsed.options.width, 720);
    EXPECT_EQ(parsed.options.height, 1280);
    EXPECT_TRUE(parsed.options.fullscreen);
    EXPECT_EQ(parsed.options.screenshotPath, "out.png");
    EXPECT_DOUBLE_EQ(parsed.options.at, 2.5);
    EXPECT_FALSE(parsed.options.headless);
}

// A value may be the next argument or follow an equals sign, and one list mixes both forms to show
// that neither upsets the reading of what comes after. The seed is 2^64 - 1, the top of its range,
// which a signed 64-bit reading could not hold.
TEST(CommandLine, ReadsEveryOptionInBothSpellings) {
    auto parsed = ParseCommandLine({"--headless", "--frames", "30", "--seed=18446744073709551615", "--frame-time=0.02",
                                    "--trace", "run.jsonl"});
    ASSERT_EQ(parsed.outcome, Outcome::Run) << parsed.error;
    EXPECT_TRUE(parsed.options.headless);
    EXPECT_EQ(parsed.options.frames, 30u);
    EXPECT_EQ(parsed.options.seed, UINT64_MAX);
    EXPECT_FLOAT_EQ(parsed.options.frameTime, 0.02f);
    EXPECT_EQ(parsed.options.tracePath, "run.jsonl");
}

// Frames and seed stay empty and do not fall back to 0, because 0 is itself a value the user may
// give for either.
TEST(CommandLine, DefaultsRunUntilQuitWithAClockSeed) {
    auto parsed = ParseCommandLine({});
    ASSERT_EQ(parsed.outcome, Outcome::Run);
    EXPECT_FALSE(parsed.options.frames.has_value());
    EXPECT_FALSE(parsed.options.seed.has_value());
    EXPECT_FLOAT_EQ(parsed.options.frameTime, 1.0f / 60.0f);
    EXPECT_EQ(parsed.options.width, 540);
    EXPECT_EQ(parsed.options.height, 960);
    EXPECT_TRUE(parsed.options.screenshotPath.empty());
}

// --help wins over the valid option given before it. The names are searched with their
// placeholders, which keeps near twins apart: --level N is not found inside --levels N. The list
// is kept by hand, so a new option is covered only once it is added here.
TEST(CommandLine, HelpListsEveryOption) {
    EXPECT_EQ(ParseCommandLine({"--frames", "3", "--help"}).outcome, Outcome::ShowHelp);
    std::string help = platform::CommandLineHelp("medevac");
    for (const char* option : {"--headless", "--frames N", "--seed N", "--frame-time SECONDS", "--trace FILE", "--input FILE",
                               "--scene NAME", "--assets DIR", "--data-dir DIR", "--check-assets", "--size WxH",
                               "--fullscreen", "--screenshot FILE", "--dump FILE", "--at SECONDS", "--level N",
                               "--map N", "--bot [win|straight]", "--levels N", "--summary FILE", "--help"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
}

}  // namespace
