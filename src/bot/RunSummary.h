#pragma once
// The summary of a run: one JSON line per level that was settled and left through a button, read off the
// trace's events as they happen (level entries, status changes, the stack, the beds, deaths) and off the
// stored gold. It can also end the run once enough levels have been left.

#include "platform/app/OutputFile.h"
#include "platform/app/Trace.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace game {

class RunSummary {
public:
    // Writes to `path` unless it is empty; asks the game to quit once `levels` levels have been left.
    RunSummary(const std::string& path, std::optional<int> levels);
    ~RunSummary();
    RunSummary(const RunSummary&) = delete;
    RunSummary& operator=(const RunSummary&) = delete;

    // False, with `error` naming the file and the cause, when it could not be opened or a write failed.
    bool ok(std::string& error) const;
    // Ends the file; false, with `error` set, when a write or the close failed.
    bool Close(std::string& error);
    int levelsLeft() const { return levelsLeft_; }

private:
    struct Level {
        int64_t level = 0, map = 0;
        bool settled = false, won = false;
        std::optional<std::string> endedBy;
        int64_t picked = 0, knocked = 0, bedded = 0, carried = 0;
        double mult = 0;
        int64_t goldBefore = 0;
        double startedAt = -1, settledAt = -1;
    };

    void Hear(std::string_view name, std::initializer_list<platform::Trace::Argument> arguments);
    // The level just left: its line, and the end of the run when that was the last one asked for.
    void Finish(const Level& left);

    platform::OutputFile file_;
    std::string openError_;
    std::optional<int> levels_;
    int levelsLeft_ = 0;
    std::optional<Level> current_;
    int listener_;
};

}  // namespace game
