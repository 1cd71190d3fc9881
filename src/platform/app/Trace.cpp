#include "platform/app/Trace.h"

#include "platform/app/Engine.h"
#include "platform/app/Log.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstring>
#include <fstream>

namespace platform {

namespace {

struct TraceState {
    std::ofstream file;
    int logListener = 0;
};

TraceState& State() {
    static TraceState state;
    return state;
}

nlohmann::json Stamped(std::string_view kind) {
    nlohmann::json line;
    Engine* engine = Engine::CurrentOrNull();
    line["frame"] = engine ? engine->time().frameCount : 0;
    line["time"] = engine ? engine->time().time : 0.0;
    line["kind"] = kind;
    return line;
}

nlohmann::json ToJson(std::initializer_list<Trace::Argument> arguments) {
    nlohmann::json object = nlohmann::json::object();
    for (const auto& [name, value] : arguments)
        std::visit([&, key = std::string(name)](const auto& v) { object[key] = v; }, value);
    return object;
}

void Write(const nlohmann::json& line) {
    TraceState& state = State();
    if (!state.file.is_open()) return;
    // Flushed per line so that a crash or a kill leaves a trace that ends at the last event.
    state.file << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n' << std::flush;
}

}  // namespace

bool Trace::Open(const std::string& path, std::string& error) {
    Close();
    TraceState& state = State();
    state.file.open(path, std::ios::out | std::ios::trunc);
    if (!state.file.is_open()) {
        error = "cannot write the trace file '" + path + "': " + std::strerror(errno);
        return false;
    }
    state.logListener = Log::AddListener([](const LogLine& logLine) {
        nlohmann::json line = Stamped("log");
        line["level"] = logLine.level == LogLevel::Warning ? "warning" : "info";
        line["text"] = logLine.text;
        Write(line);
    });
    return true;
}

void Trace::Close() {
    TraceState& state = State();
    if (state.logListener) Log::RemoveListener(state.logListener);
    state.logListener = 0;
    if (state.file.is_open()) state.file.close();
}

bool Trace::isOpen() { return State().file.is_open(); }

void Trace::Call(std::string_view service, std::string_view call, std::initializer_list<Argument> arguments) {
    if (!isOpen()) return;
    nlohmann::json line = Stamped("call");
    line["service"] = service;
    line["call"] = call;
    line["args"] = ToJson(arguments);
    Write(line);
}

void Trace::Event(std::string_view name, std::initializer_list<Argument> arguments) {
    if (!isOpen()) return;
    nlohmann::json line = Stamped("event");
    line["event"] = name;
    line["args"] = ToJson(arguments);
    Write(line);
}

}  // namespace platform
