#pragma once
// Checks, at every level entry, that nothing of the levels before is left behind: the objects of the live
// scenes are as many as at the first entry of the same map, the event bus has as many listeners and as many
// tweens run as at the first entry. Within a level the status only moves forward and GAME_OVER is raised
// once at most, and exactly once for a level that was left. The first broken rule ends the run.

#include "platform/app/Trace.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace game {

// The process's resident memory now and at its highest so far.
struct ResidentMemory {
    int64_t kilobytes = 0;
    int64_t peakKilobytes = 0;
};

class SoakCheck {
public:
    // `residentMemory`, when given, is read at the baseline entry and at the end to tell how memory grew. The
    // baseline is level entry 10, or the entry after a later one that built a map for the first time: a map's
    // first build and first play grow the heap for good (its template, the physics world's arrays sized for
    // it), which is not a leak. An entry is read as it starts its level, before that level is played.
    explicit SoakCheck(std::function<ResidentMemory()> residentMemory = {});
    ~SoakCheck();
    SoakCheck(const SoakCheck&) = delete;
    SoakCheck& operator=(const SoakCheck&) = delete;

    // The first broken rule, naming the level and what broke; none while every rule holds.
    const std::optional<std::string>& failure() const { return failure_; }
    int levelsEntered() const { return levels_; }
    // Memory at the baseline entry, that entry, and memory now.
    std::optional<ResidentMemory> residentAtBaseline() const { return residentAtBaseline_; }
    int baselineEntry() const { return baselineEntry_; }
    std::optional<ResidentMemory> residentNow() const;

private:
    struct Baseline {
        size_t objects;
        size_t listeners;
        size_t tweens;
    };

    void Hear(std::string_view name, std::initializer_list<platform::Trace::Argument> arguments);
    void EnterLevel(int64_t level, int64_t map);
    void Fail(std::string what);

    std::function<ResidentMemory()> residentMemory_;
    std::map<int64_t, size_t> objectsByMap_;
    std::optional<Baseline> first_;
    std::optional<ResidentMemory> residentAtBaseline_;
    int baselineEntry_ = 0;
    int lastFirstBuild_ = 0;  // the entry that last built a map for the first time
    std::optional<std::string> failure_;
    std::string where_;  // "level 7 (map 3)"
    int levels_ = 0;
    int gameOvers_ = 0;
    bool settled_ = false;
    int listener_;
};

}  // namespace game
