#pragma once
// A script of timed finger events for headless runs, one event a line (the format is described in
// docs/input-script.md):
//     0.50 down 270 800
//     0.52 move 300 800
//     1.50 up
//     1.52 frame 0.0169
// Times are seconds of game time; x and y are screen pixels; a last number names the finger (0 if none). A
// "frame" line gives the length of the frame that ended at its time.

#include "platform/math/Math.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct FingerScriptEvent {
    enum class Action { Down, Move, Up };
    double time = 0;
    Action action = Action::Down;
    int finger = 0;
    Vector2 position{0};  // unused by Up
    friend bool operator==(const FingerScriptEvent&, const FingerScriptEvent&) = default;
};

struct FingerScript {
    std::vector<FingerScriptEvent> events;  // in the order of the file, times never going back
    // The lengths of the run's frames, in order, from its "frame" lines: a recording of a run whose frames
    // varied, as a window's do, plays back frame for frame. Empty for a script without them.
    std::vector<float> frameSeconds;
};

// A script read from `text`; on the first fault, nothing, with `error` set to "<name>:<line>: <the fault>".
std::optional<FingerScript> ParseFingerScript(std::string_view text, std::string_view name,
                                              std::string& error);
// A recording holds about two lines a frame: an hour at 60 frames a second takes some 10 MB.
inline constexpr size_t kMaxFingerScriptBytes = size_t{64} << 20;

// The same for a regular file of at most kMaxFingerScriptBytes, named in errors by its path.
std::optional<FingerScript> LoadFingerScript(const std::filesystem::path& path, std::string& error);

}  // namespace platform
