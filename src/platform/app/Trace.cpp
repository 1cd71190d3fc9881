/*
 * Keeps one process-wide state: the output file, the log listener that feeds it, and the event
 * listeners. Log lines, calls and events each become a JSON object that Stamped begins and Write
 * puts on one line. Event listeners do not depend on the file, so events reach them even while
 * nothing is written.
 */
#include "platform/app/Trace.h"

#include "platform/app/Engine.h"
#include "platform/app/Log.h"
#include "platform/app/OutputFile.h"

#include <nlohmann/json.hpp>

#include <vector>

namespace platform {

namespace {

struct TraceState {
    OutputFile file;
    int logListener = 0;
    std::vector<std::pair<int, Trace::EventListener>> eventListeners;
    int nextListenerId = 1;
};

TraceState& State() {
    static TraceState state;
    return state;
}

nlohmann::json Stamped(std::string_view kind) {
    nlohmann::json line;
    // Without a current engine a line is stamped with frame 0 and time 0.
    Engine* engine = Engine::CurrentOrNull();
    line["frame"] = engine ? engine->time().frameCount : 0;
    line["time"] = engine ? engine->time().time : 0.0;
    line["kind"] = kind;
    return line;
}

nlohmann::json ToJson(std::initializer_list<Trace::Argument> arguments) {
    // Starting from an object makes an empty argument list come out as {} rather than null. A
    // repeated name keeps its last value.
    nlohmann::json object = nlohmann::json::object();
    for (const auto& [name, value] : arguments)
        std::visit([&, key = std::string(name)](const auto& v) { object[key] = v; }, value);
    return object;
}

// Invalid UTF-8 is replaced instead of making dump throw, and line breaks in a text are escaped,
// so each record stays on one line.
void Write(const nlohmann::json& line) {
    TraceState& state = State();
    if (!state.file.isOpen()) return;
    // Written per line so that a crash or a kill leaves a trace that ends at the last event.
    state.file.Write(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + '\n');
}

}  // namespace

bool Trace::Open(const std::string& path, std::string& error) {
    std::string ignored;
    // An earlier trace is closed first, or its log listener would stay registered beside the new
    // one and each log line would be written twice.
    Close(ignored);
    TraceState& state = State();
    if (!state.file.Open(path, error)) return false;
    state.logListener = Log::AddListener([](const LogLine& logLine) {
        nlohmann::json line = Stamped("log");
        line["level"] = logLine.level == LogLevel::Warning ? "warning" : "info";
        line["text"] = logLine.text;
        Write(line);
    });
    return true;
}

bool Trace::Close(std::string& error) {
    TraceState& state = State();
    if (state.logListener) Log::RemoveListener(state.logListener);
    state.logListener = 0;
    return !state.file.isOpen() || state.file.Close(error);
}

bool Trace::isOpen() { return State().file.isOpen(); }

void Trace::Call(std::string_view service, std::string_view call, std::initializer_list<Argument> arguments) {
    if (!isOpen()) return;
    nlohmann::json line = Stamped("call");
    line["service"] = service;
    line["call"] = call;
    line["args"] = ToJson(arguments);
    Write(line);
}

void Trace::Event(std::string_view name, std::initializer_list<Argument> arguments) {
    // A copy: a listener may add or remove listeners.
    auto listeners = State().eventListeners;
    // Listeners run before the write, so an event raised inside one lands in the file ahead of
    // this one. A listener removed during the loop still hears this event from the copy.
    for (const auto& [id, listener] : listeners) listener(name, arguments);
    if (!isOpen()) return;
    nlohmann::json line = Stamped("event");
    line["event"] = name;
    line["args"] = ToJson(arguments);
    Write(line);
}

int Trace::AddEventListener(EventListener listener) {
    TraceState& state = State();
    int id = state.nextListenerId++;
    state.eventListeners.emplace_back(id, std::move(listener));
    return id;
}

void Trace::RemoveEventListener(int id) {
    auto& listeners = State().eventListeners;
    std::erase_if(listeners, [id](const auto& entry) { return entry.first == id; });
}

const Trace::Value* Trace::Find(std::initializer_list<Argument> arguments, std::string_view name) {
    // The first match wins. The pointer leads into the caller's list and must not outlive it.
    for (const Argument& argument : arguments)
        if (argument.first == name) return &argument.second;
    return nullptr;
}

int64_t Trace::IntegerOf(std::initializer_list<Argument> arguments, std::string_view name) {
    const Value* value = Find(arguments, name);
    if (!value) return 0;
    if (auto* i = std::get_if<int64_t>(value)) return *i;
    // Values above the signed range wrap: 18446744073709551615 gives -1. A double loses its
    // fraction, so 2.9 gives 2 and -2.9 gives -2, and a bool falls through to 0.
    if (auto* u = std::get_if<uint64_t>(value)) return static_cast<int64_t>(*u);
    if (auto* d = std::get_if<double>(value)) return static_cast<int64_t>(*d);
    return 0;
}

std::string Trace::TextOf(std::initializer_list<Argument> arguments, std::string_view name) {
    const Value* value = Find(arguments, name);
    auto* text = value ? std::get_if<std::string>(value) : nullptr;
    return text ? *text : std::string();
}

}  // namespace platform
