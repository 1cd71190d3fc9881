/*
 * Sends each line to standard error, if echo is on, and then to the registered listeners in the
 * order they were added. All calls share one process-wide state, and LogCapture is simply a
 * listener that lives as long as its object.
 */
#include "platform/app/Log.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace platform {

namespace {

struct LogState {
    bool echo = true;
    int nextId = 1;
    std::vector<std::pair<int, Log::Listener>> listeners;
};

LogState& State() {
    // Built on first use, so logging works even from another file's static initialisers.
    static LogState state;
    return state;
}

}  // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }

void Log::Write(LogLevel level, std::string_view text) {
    LogState& state = State();
    if (state.echo) {
        // The precision limits the output to the view's length, since a string_view need not end
        // in a null byte.
        std::fprintf(stderr, "%s%.*s\n", level == LogLevel::Warning ? "warning: " : "", static_cast<int>(text.size()),
                     text.data());
    }
    LogLine line{level, std::string(text)};
    // A listener may remove itself while it is called, so walk a copy.
    auto listeners = state.listeners;
    // Because of the copy, a listener removed by another during this walk still gets the line, and
    // one added now first hears the next.
    for (auto& [id, listener] : listeners) listener(line);
}

void Log::SetEchoToStandardError(bool echo) { State().echo = echo; }

int Log::AddListener(Listener listener) {
    LogState& state = State();
    int id = state.nextId++;
    state.listeners.emplace_back(id, std::move(listener));
    return id;
}

void Log::RemoveListener(int id) {
    auto& listeners = State().listeners;
    std::erase_if(listeners, [id](const auto& entry) { return entry.first == id; });
}

// The listener holds this object's address, and lines_ is declared before id_ so that it exists
// before a line can arrive.
LogCapture::LogCapture() : id_(Log::AddListener([this](const LogLine& line) { lines_.push_back(line); })) {}

LogCapture::~LogCapture() { Log::RemoveListener(id_); }

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    // The whole text must match, not just a part of it.
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const LogLine& line) { return line.level == level && line.text == text; });
}

size_t LogCapture::Count(std::string_view text) const {
    return static_cast<size_t>(
        std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& line) { return line.text == text; }));
}

}  // namespace platform
