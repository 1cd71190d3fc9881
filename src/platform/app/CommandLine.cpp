/*
 * Turns the program's arguments into launch options, an error message or a request for help. One
 * table of rules drives both the parser and the help text, so a row added there is parsed and
 * listed with no further code. The parser takes the arguments in order and lets each rule check
 * and store its own value, then tests the combinations, which need the whole set. The first
 * problem ends the parse. Nothing here prints or exits; the caller acts on the outcome.
 */
#include "platform/app/CommandLine.h"

#include "platform/app/MessageText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string_view>
#include <tuple>
#include <utility>

namespace platform {

namespace {

// Shorter frames would make an hour of game time a billion frames.
constexpr double kMinFrameTime = 0.0001;
// The frames before a screenshot or a dump: an hour at 60 frames a second.
constexpr uint64_t kMaxCaptureFrames = 216000;

// One row of the option table. The explanation `apply` returns is put after the option's name and
// value in the error, so it is worded to follow them, as in "expects a file name"; an empty
// optional means the value was stored.
struct OptionRule {
    const char* name;
    const char* valueName;  // null for a switch
    const char* help;
    // Stores the value; returns an explanation when the value is not acceptable.
    std::function<std::optional<std::string>(std::string_view value, LaunchOptions& options)> apply;
    bool valueOptional = false;  // the value may be left out; apply then gets an empty one
};

// Takes plain decimal digits only: from_chars accepts neither a sign nor leading spaces here, and
// reports a number past 64 bits as an error. The end check refuses trailing text, so "12x" is no
// number rather than 12.
std::optional<uint64_t> ParseUnsigned(std::string_view text) {
    uint64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// Accepts a minus sign and exponents such as "1e-3", so callers check the range themselves.
// from_chars also reads "inf" and "nan", which the isfinite test turns away.
std::optional<double> ParseNumber(std::string_view text) {
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// "540x960" -> 540, 960.
std::optional<std::pair<int, int>> ParseSize(std::string_view text) {
    // Splits at the first x; in "1x2x3" the height becomes "2x3", which ParseUnsigned refuses. A
    // missing side is an empty text and is refused the same way.
    size_t x = text.find('x');
    if (x == std::string_view::npos) return std::nullopt;
    auto width = ParseUnsigned(text.substr(0, x)), height = ParseUnsigned(text.substr(x + 1));
    // The limits are tested on the 64-bit values, before the casts below could cut a huge number
    // down to one that looks valid.
    if (!width || !height || *width == 0 || *height == 0 || *width > 16384 || *height > 16384) return std::nullopt;
    return std::pair{static_cast<int>(*width), static_cast<int>(*height)};
}

// Stores a whole number within `low` to `high`, both included, and leaves the field alone on
// failure. The bounds are compared as unsigned 64-bit values, so `low` must not be negative: -1
// would become the largest number and refuse nearly everything.
std::optional<std::string> SetWhole(std::string_view value, std::optional<int>& field, int low, int high) {
    auto n = ParseUnsigned(value);
    if (!n || *n < static_cast<uint64_t>(low) || *n > static_cast<uint64_t>(high))
        return "expects a whole number from " + std::to_string(low) + " to " + std::to_string(high);
    field = static_cast<int>(*n);
    return std::nullopt;
}

// An empty value can still arrive here, from "--trace=" or an empty argument; `problem` is then
// the explanation returned.
std::optional<std::string> SetText(std::string_view value, std::string& field, const char* problem) {
    if (value.empty()) return problem;
    field = std::string(value);
    return std::nullopt;
}

// Built on the first call and kept for the rest of the run, so the parser may hold pointers to its
// rows and views of their names. The order of the rows is the order of the help text.
const std::vector<OptionRule>& Options() {
    static const std::vector<OptionRule> options = {
        {"--headless", nullptr, "run without a window or GL, at a fixed frame time",
         [](std::string_view, LaunchOptions& o) -> std::optional<std::string> {
             o.headless = true;
             return std::nullopt;
         }},
        {"--frames", "N", "stop after N frames (default: when the game quits)",
         [](std::string_view v, LaunchOptions& o) -> std::optional<std::string> {
             auto n = ParseUnsigned(v);
             if (!n) return "expects a whole number of frames, 0 or more";
             o.frames = *n;
             return std::nullopt;
         }},
        {"--seed", "N", "seed of the random generator, so that a run can be replayed (default: from the clock)",
         [](std::string_view v, LaunchOptions& o) -> std::optional<std::string> {
             // The upper limit named in the message is that of 64 bits; ParseUnsigned enforces it
             // by refusing a number that overflows.
             auto n = ParseUnsigned(v);
             if (!n) return "expects a whole number from 0 to 18446744073709551615";
             o.seed = *n;
             return std::nullopt;
         }},
        {"--frame-time", "SECONDS",
         "frame time of a headless run (default: 1/60); a windowed run given it steps by it, not by the clock",
         [](std::string_view v, LaunchOptions& o) -> std::optional<std::string> {
             auto seconds = ParseNumber(v);
             if (!seconds || *seconds < kMinFrameTime || *seconds > 1)
                 return "expects a number of seconds from 0.0001 to 1";
             o.frameTime = static_cast<float>(*seconds);
             // Records that a frame time was asked for, which the number alone cannot show when it
             // equals the default.
             o.fixedFrameTime = true;
             return std::nullopt;
         }},
        {"--trace", "FILE", "write one JSON line per log line and per call that leaves the process",
         [](std::string_view v, LaunchOptions& o) { return SetText(v, o.tracePath, "expects a file name"); }},
        {"--input", "FILE", "play the fingers of a script of timed touch events (see docs/input-script.md)",
         [](std::string_view v, LaunchOptions& o) { return SetText(v, o.inputScript, "expects a file name"); }},
        {"--scene", "NAME", "start the scene assets/Scenes/NAME.json instead of the first one",
         [](std::string_view v, LaunchOptions& o) { return SetText(v, o.scene, "expects a scene name"); }},
        {"--assets", "DIR", "play from another asset folder (default: the build's beside the program, or the installed ones)",
         [](std::string_view v, LaunchOptions& o) { return SetText(v, o.assetRoot, "expects a folder"); }},
        {"--data-dir", "DIR", "keep the saves and the analytics file in DIR (default: the user's data folder)",
         [](std::string_view v, LaunchOptions& o) { return SetText(v, o.dataDirectory, "expects a folder"); }},
        {"--size", "WxH", "window size in screen units (default: 540x960, portrait)",
         [](std::string_view v, LaunchOptions& o) -> std::optional<std::string> {
             auto size = ParseSize(v);
             if (!size) return "expects a width and a height from 1 to 16384, as 540x960";
             std::tie(o.width, o.height) = *size;
             return std::nullopt;
         }},
        {"--fullscreen", nullptr, "start in fullscreen (F11 toggles it)",
         [](std::string_view, LaunchOptions& o) -> std::optional<std::string> {
             o.fullscreen = true;
             return std::nullopt;
         }},
        {"--screenshot", "FILE", "render offscreen at the headless frame time, write a PNG and exit",
         [](std::string_view v, LaunchOptions& o) { return SetText(v, o.screenshotPath, "expects a file name"); }},
        {"--dump", "FILE", "write the live scene tree as JSON and exit (with --headless or --screenshot)",
         [](std::string_view v, LaunchOptions& o) { return SetText(v, o.dumpPath, "expects a file name"); }},
        {"--map-picture", "FILE", "draw the level's map from straight above, write a PNG and exit (with --map N)",
         [](std::string_view v, LaunchOptions& o) { return SetText(v, o.mapPicturePath, "expects a file name"); }},
        {"--at", "SECONDS", "game time of the screenshot and the dump (default: the first frame)",
         [](std::string_view v, LaunchOptions& o) -> std::optional<std::string> {
             auto seconds = ParseNumber(v);
             // This bounds the time alone. Whether it takes too many frames depends on
             // --frame-time, which may come later, so ParseCommandLine checks that once all
             // arguments are read.
             if (!seconds || *seconds < 0 || *seconds > 3600) return "expects a number of seconds from 0 to 3600";
             o.at = *seconds;
             return std::nullopt;
         }},
        {"--check-assets", nullptr, "load and instantiate every template and scene, list every fault, exit 1 on any",
         [](std::string_view, LaunchOptions& o) -> std::optional<std::string> {
             o.checkAssets = true;
             return std::nullopt;
         }},
        {"--level", "N", "start at sequential level N",
         [](std::string_view v, LaunchOptions& o) { return SetWhole(v, o.level, 1, 1000000); }},
        {"--map", "N", "load map N at every level entry",
         [](std::string_view v, LaunchOptions& o) { return SetWhole(v, o.map, 1, 99); }},
        {"--bot", "[win|straight]", "play with the built-in player: steering to win (default), or never steering",
         [](std::string_view v, LaunchOptions& o) -> std::optional<std::string> {
             // A bare --bot arrives as an empty value and means win, as does "--bot=".
             if (v.empty() || v == "win") o.bot = "win";
             else if (v == "straight") o.bot = "straight";
             else return "expects win or straight";
             return std::nullopt;
         },
         true},
        {"--levels", "N", "stop once N levels have been settled and left",
         [](std::string_view v, LaunchOptions& o) { return SetWhole(v, o.levels, 1, 1000000); }},
        {"--summary", "FILE", "write one JSON line per level settled and left",
         [](std::string_view v, LaunchOptions& o) { return SetText(v, o.summaryPath, "expects a file name"); }},
        {"--record", "FILE", "write the run's fingers as a script that --input plays back (same seed and frame time)",
         [](std::string_view v, LaunchOptions& o) { return SetText(v, o.recordPath, "expects a file name"); }},
        {"--record-audio", "FILE", "mix the run's sounds in step with its game time and write them as a WAV (headless)",
         [](std::string_view v, LaunchOptions& o) { return SetText(v, o.audioRecordPath, "expects a file name"); }},
        {"--chaos", nullptr, "play with one to five restless random fingers, buttons included",
         [](std::string_view, LaunchOptions& o) -> std::optional<std::string> {
             o.chaos = true;
             return std::nullopt;
         }},
        {"--soak", nullptr, "check at every level entry that nothing of the levels before is left; exit 1 if not",
         [](std::string_view, LaunchOptions& o) -> std::optional<std::string> {
             o.soak = true;
             return std::nullopt;
         }},
    };
    return options;
}

}  // namespace

// Reads the arguments left to right, then checks the options against each other. On an error or a
// help request the options read so far stay in the result, so the outcome must be looked at before
// they are used.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    ParsedCommandLine parsed;
    auto fail = [&](std::string message) {
        parsed.outcome = ParsedCommandLine::Outcome::Error;
        parsed.error = std::move(message);
        return parsed;
    };
    // Holds the names from the table rather than the arguments as typed, so "--at=5" and "--at 5"
    // both count as "--at".
    std::vector<std::string_view> seen;  // the options given, for the checks across options
    for (size_t i = 0; i < arguments.size(); ++i) {
        std::string_view argument = arguments[i];
        // Tested before the table lookup, so help needs no row there. It ends the parse at once:
        // faults after it go unreported, while one before it has already been returned.
        if (argument == "--help" || argument == "-h") {
            parsed.outcome = ParsedCommandLine::Outcome::ShowHelp;
            return parsed;
        }
        // Both "--name value" and "--name=value" are accepted.
        std::string_view name = argument;
        std::optional<std::string_view> inlineValue;
        // Cuts at the first equals sign, so "--input=a=b" gives the value "a=b". An argument
        // without the leading dashes stays whole and fails the lookup below.
        if (size_t equals = argument.find('='); equals != std::string_view::npos && argument.starts_with("--")) {
            name = argument.substr(0, equals);
            inlineValue = argument.substr(equals + 1);
        }
        const OptionRule* spec = nullptr;
        // Names must match in full; abbreviations are unknown options.
        for (const OptionRule& candidate : Options())
            if (name == candidate.name) spec = &candidate;
        if (!spec) return fail("unknown option " + QuotedText(argument));
        std::string_view value;
        // An inline value comes first. An optional value counts as left out at the end of the
        // arguments or before another "--" option: "--bot --level 3" leaves the bot's value empty,
        // "--bot straight" takes the next word.
        if (spec->valueName) {
            if (inlineValue) {
                value = *inlineValue;
            } else if (spec->valueOptional && (i + 1 == arguments.size() || arguments[i + 1].starts_with("--"))) {
                value = {};
            } else if (i + 1 < arguments.size()) {
                // Steps past the value so that the loop does not read it as an option. A required
                // value is taken whatever it looks like, even with leading dashes.
                value = arguments[++i];
            } else {
                return fail(std::string(spec->name) + " needs a value (" + spec->valueName + ")");
            }
        } else if (inlineValue) {
            return fail(std::string(spec->name) + " takes no value");
        }
        // The rule writes straight into the options, so when an option is repeated the last value
        // stands: "--level 2 --level 5" starts at 5.
        if (auto problem = spec->apply(value, parsed.options))
            return fail(std::string(spec->name) + " " + Printable(value) + ": " + *problem);
        seen.emplace_back(spec->name);
    }
    auto given = [&](std::string_view name) { return std::find(seen.begin(), seen.end(), name) != seen.end(); };
    // The checks from here on run after the loop, so the order in which the options were given
    // does not matter.
    if (given("--screenshot") && given("--headless")) return fail("--screenshot draws, so it cannot run --headless");
    if (given("--dump") && !given("--headless") && !given("--screenshot"))
        return fail("--dump needs --headless or --screenshot to run the frames before it");
    if (given("--map-picture") && (given("--headless") || given("--screenshot") || given("--dump")))
        return fail("--map-picture draws one picture of its own; give it without --headless, --screenshot or --dump");
    if (given("--record-audio") && !given("--headless"))
        return fail("--record-audio mixes in step with a --headless run, which is missing");
    if (given("--chaos") && given("--bot")) return fail("--chaos and --bot both want the finger; give one of them");
    if (given("--at") && !given("--screenshot") && !given("--dump"))
        return fail("--at is the time of a --screenshot or a --dump, which is missing");
    // Rounds up, since a part of a frame still takes a whole one. An hour at 1/60 s comes to
    // 216000 frames and just passes; 600 s at 0.001 s comes to 600000 and is refused.
    if (double frames = std::ceil(parsed.options.at / static_cast<double>(parsed.options.frameTime));
        frames > static_cast<double>(kMaxCaptureFrames)) {
        // Roomy enough for the longest message: the ranges checked above keep the frame count near
        // 36 million at most, 3600 s at 0.0001 s.
        char message[200];
        std::snprintf(message, sizeof message,
                      "--at %g at a frame time of %g s takes %.0f frames; a screenshot or a dump runs at most %llu",
                      parsed.options.at, static_cast<double>(parsed.options.frameTime), frames,
                      static_cast<unsigned long long>(kMaxCaptureFrames));
        return fail(message);
    }
    return parsed;
}

// Builds the text from the same table the parser uses, one line for each row.
std::string CommandLineHelp(const std::string& program) {
    std::string help = "usage: " + program + " [options]\n\nMedevac Dash: carry the wounded to the beds.\n\noptions:\n";
    auto line = [&](std::string left, const char* text) {
        // Pads the left column to 24 characters but keeps at least two spaces: "--frame-time
        // SECONDS" is 20 long and gets four, while a name over 22 would push its own text further
        // right.
        left.resize(std::max<size_t>(left.size() + 2, 24), ' ');
        help += "  " + left + text + "\n";
    };
    for (const OptionRule& spec : Options())
        line(std::string(spec.name) + (spec.valueName ? std::string(" ") + spec.valueName : ""), spec.help);
    // Added by hand because the parser handles --help itself, outside the table.
    line("--help", "show this help and exit");
    return help;
}

}  // namespace platform
