/*
 * Turns the text of a finger script into timed events and frame lengths, or into one error that
 * names the line. The loader reads the file and hands its text to the parser, which cuts it into
 * lines and words and gives each line that has words to a reader for frame lengths or to one for
 * events. Both readers return their fault as text, and an empty text means success. From line to
 * line the parser carries the time of the last event, which the next may not precede, and the
 * fingers that are down.
 */
#include "platform/input/FingerScript.h"

#include "platform/app/MessageText.h"
#include "platform/app/RegularFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>

namespace platform {

namespace {

using Action = FingerScriptEvent::Action;

// The words of a line up to a '#', which starts a comment.
std::vector<std::string_view> Words(std::string_view line) {
    // Without a '#', find gives npos and substr keeps the whole line. The words are views into the
    // caller's text, so they must not outlive it.
    line = line.substr(0, line.find('#'));
    std::vector<std::string_view> words;
    constexpr std::string_view blanks = " \t\r";
    for (size_t start = line.find_first_not_of(blanks); start != std::string_view::npos;
         start = line.find_first_not_of(blanks, start)) {
        // A word that runs to the end of the line has no blank after it: npos is cut to the line's
        // size, and the next search from there ends the loop.
        size_t end = std::min(line.find_first_of(blanks, start), line.size());
        words.push_back(line.substr(start, end - start));
        start = end;
    }
    return words;
}

template <class T>
bool ReadWhole(std::string_view word, T& value) {
    auto [end, failure] = std::from_chars(word.data(), word.data() + word.size(), value);
    // from_chars stops at the first character it cannot use, so "12px" reads as 12 but fails here
    // because `end` is not at the end of the word. A number out of range fails through its error
    // code.
    return failure == std::errc() && end == word.data() + word.size();
}

bool ReadNumber(std::string_view word, double& value) {
    // from_chars also accepts "inf" and "nan", which isfinite turns away.
    return ReadWhole(word, value) && std::isfinite(value);
}

std::optional<Action> ReadAction(std::string_view word) {
    if (word == "down") return Action::Down;
    if (word == "move") return Action::Move;
    if (word == "up") return Action::Up;
    return std::nullopt;
}

std::string Quoted(std::string_view word) { return QuotedText(word); }

// Reads a "TIME frame SECONDS" line onto `frames`; returns the fault, empty when there is none.
std::string ReadFrame(const std::vector<std::string_view>& words, std::vector<float>& frames) {
    double time = 0, seconds = 0;
    // Needs at least one word; the caller comes here only with two or more. The time is checked
    // but not kept: lengths are stored in the order of their lines.
    if (!ReadNumber(words[0], time) || time < 0) return Quoted(words[0]) + " is not a time in seconds";
    if (words.size() != 3) return "'frame' needs the frame's length in seconds, and nothing after it";
    if (!ReadNumber(words[2], seconds) || !(seconds > 0 && seconds <= 1))
        return Quoted(words[2]) + " is not a frame length (seconds above 0, at most 1)";
    frames.push_back(static_cast<float>(seconds));
    return {};
}

// Reads one line that is not blank into `event`; returns the fault, empty when there is none. `downSince`
// holds the fingers that are down, with the line each went down on.
std::string ReadEvent(const std::vector<std::string_view>& words, double earliest,
                      std::map<int, int>& downSince, int line, FingerScriptEvent& event) {
    if (!ReadNumber(words[0], event.time)) return Quoted(words[0]) + " is not a time in seconds";
    if (event.time < 0) return "the time " + Quoted(words[0]) + " is negative";
    // Equal times pass, so several events can share one moment.
    if (event.time < earliest) return "the time " + Quoted(words[0]) + " is earlier than the event before it";
    if (words.size() < 2) return "the line has a time but no action (down, move or up)";
    std::optional<Action> action = ReadAction(words[1]);
    if (!action) return "unknown action " + Quoted(words[1]) + " (expected down, move or up)";
    event.action = *action;

    size_t next = 2;
    // Up has no position, so its finger number is the third word, as in "1.50 up 3"; for down and
    // move it is the fifth, as in "0.50 down 270 800 3".
    if (event.action != Action::Up) {
        if (words.size() < 4) return Quoted(words[1]) + " needs x and y in pixels";
        double x = 0, y = 0;
        if (!ReadNumber(words[2], x)) return Quoted(words[2]) + " is not a pixel coordinate";
        if (!ReadNumber(words[3], y)) return Quoted(words[3]) + " is not a pixel coordinate";
        event.position = Vector2(static_cast<float>(x), static_cast<float>(y));
        next = 4;
    }
    // Without a number the event keeps its default finger, 0.
    if (next < words.size()) {
        if (!ReadWhole(words[next], event.finger) || event.finger < 0)
            return Quoted(words[next]) + " is not a finger number (a whole number from 0)";
        ++next;
    }
    if (next < words.size()) return "unexpected " + Quoted(words[next]) + " at the end of the line";

    std::string finger = "finger " + std::to_string(event.finger);
    // The map changes only after the whole line has been read without a fault. A finger must be
    // down to move or lift, and once lifted it may go down again.
    auto down = downSince.find(event.finger);
    if (event.action == Action::Down) {
        if (down != downSince.end())
            return finger + " is already down (since line " + std::to_string(down->second) + ")";
        downSince.emplace(event.finger, line);
    } else {
        if (down == downSince.end()) return finger + " is not down";
        if (event.action == Action::Up) downSince.erase(down);
    }
    return {};
}

}  // namespace

std::optional<FingerScript> ParseFingerScript(std::string_view text, std::string_view name,
                                              std::string& error) {
    FingerScript script;
    std::map<int, int> downSince;
    int line = 0;
    size_t start = 0;
    // With `<=`, text that ends in a newline gives one more, empty line, which is skipped; empty
    // text gives an empty script. The last line sets `start` to size + 1, which ends the loop.
    while (start <= text.size()) {
        size_t end = std::min(text.find('\n', start), text.size());
        std::vector<std::string_view> words = Words(text.substr(start, end - start));
        start = end + 1;
        ++line;
        if (words.empty()) continue;
        FingerScriptEvent event;
        // The first event may be at 0. Frame lines do not change this bound, since only events are
        // looked at.
        double earliest = script.events.empty() ? 0 : script.events.back().time;
        std::string fault;
        if (words.size() >= 2 && words[1] == "frame") {
            fault = ReadFrame(words, script.frameSeconds);
            // A frame line has already stored its length, so it must not go on to add an event.
            if (fault.empty()) continue;
        } else {
            fault = ReadEvent(words, earliest, downSince, line, event);
        }
        if (!fault.empty()) {
            error = std::string(name) + ":" + std::to_string(line) + ": " + fault;
            return std::nullopt;
        }
        script.events.push_back(event);
    }
    // A finger still down at the end of the text is not a fault.
    return script;
}

std::optional<FingerScript> LoadFingerScript(const std::filesystem::path& path, std::string& error) {
    std::string text;
    switch (ReadRegularFile(path, kMaxFingerScriptBytes, text, error)) {
    case FileRead::Read:
        return ParseFingerScript(text, path.string(), error);
    case FileRead::Missing:
        error = path.string() + ": there is no such file";
        return std::nullopt;
    case FileRead::Failed:
        break;
    }
    return std::nullopt;
}

}  // namespace platform
