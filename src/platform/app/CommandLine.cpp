#include "platform/app/CommandLine.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <string_view>

namespace platform {

namespace {

struct OptionSpec {
    const char* name;
    const char* valueName;  // null for a switch
    const char* help;
    // Stores the value; returns an explanation when the value is not acceptable.
    std::function<std::optional<std::string>(std::string_view value, LaunchOptions& options)> apply;
};

std::optional<uint64_t> ParseUnsigned(std::string_view text) {
    uint64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

std::optional<double> ParseNumber(std::string_view text) {
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<std::string> SetText(std::string_view value, std::string& field, const char* problem) {
    if (value.empty()) return problem;
    field = std::string(value);
    return std::nullopt;
}

const std::vector<OptionSpec>& Options() {
    static const std::vector<OptionSpec> options = {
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
             auto n = ParseUnsigned(v);
             if (!n) return "expects a whole number from 0 to 18446744073709551615";
             o.seed = *n;
             return std::nullopt;
         }},
        {"--frame-time", "SECONDS", "frame time of a headless run (default: 1/60)",
         [](std::string_view v, LaunchOptions& o) -> std::optional<std::string> {
             auto seconds = ParseNumber(v);
             if (!seconds || *seconds <= 0 || *seconds > 1) return "expects a number of seconds above 0 and at most 1";
             o.frameTime = static_cast<float>(*seconds);
             return std::nullopt;
         }},
        {"--trace", "FILE", "write one JSON line per log line and per call that leaves the process",
         [](std::string_view v, LaunchOptions& o) { return SetText(v, o.tracePath, "expects a file name"); }},
        {"--scene", "NAME", "start the scene assets/Scenes/NAME.json instead of the first one",
         [](std::string_view v, LaunchOptions& o) { return SetText(v, o.scene, "expects a scene name"); }},
        {"--assets", "DIR", "play from another asset folder (default: the assets beside the program)",
         [](std::string_view v, LaunchOptions& o) { return SetText(v, o.assetRoot, "expects a folder"); }},
        {"--data-dir", "DIR", "keep the saves and the analytics file in DIR (default: the user's data folder)",
         [](std::string_view v, LaunchOptions& o) { return SetText(v, o.dataDirectory, "expects a folder"); }},
        {"--check-assets", nullptr, "load and instantiate every template and scene, list every fault, exit 1 on any",
         [](std::string_view, LaunchOptions& o) -> std::optional<std::string> {
             o.checkAssets = true;
             return std::nullopt;
         }},
    };
    return options;
}

}  // namespace

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    ParsedCommandLine parsed;
    auto fail = [&](std::string message) {
        parsed.outcome = ParsedCommandLine::Outcome::Error;
        parsed.error = std::move(message);
        return parsed;
    };
    for (size_t i = 0; i < arguments.size(); ++i) {
        std::string_view argument = arguments[i];
        if (argument == "--help" || argument == "-h") {
            parsed.outcome = ParsedCommandLine::Outcome::ShowHelp;
            return parsed;
        }
        // Both "--name value" and "--name=value" are accepted.
        std::string_view name = argument;
        std::optional<std::string_view> inlineValue;
        if (size_t equals = argument.find('='); equals != std::string_view::npos && argument.starts_with("--")) {
            name = argument.substr(0, equals);
            inlineValue = argument.substr(equals + 1);
        }
        const OptionSpec* spec = nullptr;
        for (const OptionSpec& candidate : Options())
            if (name == candidate.name) spec = &candidate;
        if (!spec) return fail("unknown option '" + std::string(argument) + "'");
        std::string_view value;
        if (spec->valueName) {
            if (inlineValue) {
                value = *inlineValue;
            } else if (i + 1 < arguments.size()) {
                value = arguments[++i];
            } else {
                return fail(std::string(spec->name) + " needs a value (" + spec->valueName + ")");
            }
        } else if (inlineValue) {
            return fail(std::string(spec->name) + " takes no value");
        }
        if (auto problem = spec->apply(value, parsed.options))
            return fail(std::string(spec->name) + " " + std::string(value) + ": " + *problem);
    }
    return parsed;
}

std::string CommandLineHelp(const std::string& program) {
    std::string help = "usage: " + program + " [options]\n\nMedevac Dash: carry the wounded to the beds.\n\noptions:\n";
    auto line = [&](std::string left, const char* text) {
        left.resize(std::max<size_t>(left.size() + 2, 24), ' ');
        help += "  " + left + text + "\n";
    };
    for (const OptionSpec& spec : Options())
        line(std::string(spec.name) + (spec.valueName ? std::string(" ") + spec.valueName : ""), spec.help);
    line("--help", "show this help and exit");
    return help;
}

}  // namespace platform
