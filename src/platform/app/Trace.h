#pragma once
// The trace of a run: one JSON line per log line and per call that leaves the process (preference writes,
// analytics reports, haptic pulses), each stamped with the frame number and the game time.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace platform {

class Trace {
public:
    using Value = std::variant<bool, int64_t, uint64_t, double, std::string>;
    using Argument = std::pair<std::string_view, Value>;

    // Starts writing to `path`, replacing the file; false with `error` set when it cannot be written.
    static bool Open(const std::string& path, std::string& error);
    // Stops writing; false, with `error` naming the file and the cause, when a write or the close failed.
    static bool Close(std::string& error);
    static bool isOpen();

    // Records a call that leaves the process, e.g. Call("preferences", "SetInt", {{"key", "GOLD"}, {"value", 5}}).
    static void Call(std::string_view service, std::string_view call, std::initializer_list<Argument> arguments = {});
    // Records an event of the run itself, such as its start with the seed.
    static void Event(std::string_view name, std::initializer_list<Argument> arguments = {});

    // Hears every event as it is recorded, with or without a trace file, until removed.
    using EventListener = std::function<void(std::string_view name, std::initializer_list<Argument> arguments)>;
    static int AddEventListener(EventListener listener);
    static void RemoveEventListener(int id);
    // The value of the argument `name`, or none; its whole number (0 when missing or not a number) and its
    // text (empty when missing or not text).
    static const Value* Find(std::initializer_list<Argument> arguments, std::string_view name);
    static int64_t IntegerOf(std::initializer_list<Argument> arguments, std::string_view name);
    static std::string TextOf(std::initializer_list<Argument> arguments, std::string_view name);
};

}  // namespace platform
