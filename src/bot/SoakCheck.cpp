/*
 * Listens to trace events and compares counts of objects, bus listeners and tweens between level
 * entries. Hear checks status order and GAME_OVER as they happen, while EnterLevel judges the
 * level just left and then measures the new one. Both report through Fail, which keeps the first
 * broken rule and asks the game to quit; after that, events are ignored. Resident memory is only
 * recorded, never judged.
 */
#include "bot/SoakCheck.h"

#include "core/EventManager.h"
#include "core/GameStatus.h"
#include "platform/app/Engine.h"
#include "platform/app/Log.h"
#include "platform/scene/World.h"
#include "platform/tween/TweenManager.h"

#include <algorithm>


namespace game {

namespace {

constexpr int FirstBaselineEntry = 10;

size_t CountTree(const platform::GameObject& object) {
    size_t count = 1;
    for (platform::Transform* child : object.transform()->children()) count += CountTree(*child->gameObject());
    return count;
}

// The objects of the live scenes, inactive ones included; templates kept for copying are not counted.
size_t LiveObjects() {
    // Roots that are no longer alive are skipped, so an object already destroyed but still listed
    // isn't taken for a leftover.
    size_t count = 0;
    for (platform::Scene* scene : platform::World::Current().liveScenes())
        for (platform::GameObject* root : scene->roots())
            if (root->IsAlive()) count += CountTree(*root);
    return count;
}

size_t Listeners() {
    size_t count = 0;
    if (EventManager* bus = EventManager::Instance())
        for (const auto& [type, listeners] : bus->dicHandler) count += listeners->size();
    return count;
}

// A status's rank is its position in the enumeration, so the forward-only check relies on the
// order in which GameStatus declares its values. An unknown name ranks -1.
int StatusRank(const std::string& name) {
    using Names = platform::EnumNames<GameStatus>;
    for (size_t i = 0; i < Names::count; ++i)
        if (name == Names::names[i]) return static_cast<int>(i);
    return -1;
}

}  // namespace

SoakCheck::SoakCheck(std::function<ResidentMemory()> residentMemory) : residentMemory_(std::move(residentMemory)) {
    listener_ = platform::Trace::AddEventListener(
        [this](std::string_view name, std::initializer_list<platform::Trace::Argument> arguments) { Hear(name, arguments); });
}

SoakCheck::~SoakCheck() { platform::Trace::RemoveEventListener(listener_); }

std::optional<ResidentMemory> SoakCheck::residentNow() const {
    if (!residentMemory_) return std::nullopt;
    return residentMemory_();
}

void SoakCheck::Hear(std::string_view name, std::initializer_list<platform::Trace::Argument> arguments) {
    if (failure_) return;
    if (name == "level") {
        EnterLevel(platform::Trace::IntegerOf(arguments, "level"), platform::Trace::IntegerOf(arguments, "map"));
    } else if (name == "status") {
        std::string from = platform::Trace::TextOf(arguments, "from"), to = platform::Trace::TextOf(arguments, "to");
        // A return to NONE is allowed from any status. Otherwise the rank must rise, so repeating
        // the same status fails too.
        if (to != "NONE" && StatusRank(to) <= StatusRank(from)) Fail("the status went back from " + from + " to " + to);
        if (to == "SETTLE") settled_ = true;
    } else if (name == "bus" && platform::Trace::TextOf(arguments, "type") == "GAME_OVER") {
        if (++gameOvers_ > 1) Fail("GAME_OVER was raised twice");
    }
}

void SoakCheck::EnterLevel(int64_t level, int64_t map) {
    // This runs before the counters and where_ are reset, so the failure names the level that was
    // left. The first entry has no level before it, and a level left unsettled owes no GAME_OVER.
    if (levels_ > 0 && settled_ && gameOvers_ != 1) Fail("the level was left without its one GAME_OVER");
    if (failure_) return;
    ++levels_;
    gameOvers_ = 0;
    settled_ = false;
    where_ = "level entry " + std::to_string(levels_) + " (level " + std::to_string(level) + ", map " + std::to_string(map) + ")";
    Baseline now{LiveObjects(), Listeners(), platform::Engine::Current().tweens().activeCount()};
    // try_emplace keeps the count of the map's first entry, so later entries are compared with
    // that one and slow growth can't shift the reference.
    auto [known, added] = objectsByMap_.try_emplace(map, now.objects);
    if (!added && known->second != now.objects)
        Fail(std::to_string(now.objects) + " objects where the first entry of this map had " + std::to_string(known->second));
    if (!first_) first_ = now;
    if (now.listeners != first_->listeners)
        Fail(std::to_string(now.listeners) + " bus listeners where the first entry had " + std::to_string(first_->listeners));
    if (now.tweens != first_->tweens)
        Fail(std::to_string(now.tweens) + " live tweens where the first entry had " + std::to_string(first_->tweens));
    if (added) lastFirstBuild_ = levels_;
    // With the last new map at entry 4, memory is read at entry 10. If entry 10 itself builds a
    // new map, the reading waits for 11; a new map at 14 makes entry 15 replace the earlier
    // reading.
    if (levels_ == std::max(FirstBaselineEntry, lastFirstBuild_ + 1) && residentMemory_) {
        residentAtBaseline_ = residentMemory_();
        baselineEntry_ = levels_;
    }
}

void SoakCheck::Fail(std::string what) {
    // One entry can break several rules; only the first is kept and logged.
    if (failure_) return;
    failure_ = where_ + ": " + what;
    platform::Log::Warning("soak: " + *failure_);
    platform::Application::Quit();
}

}  // namespace game
