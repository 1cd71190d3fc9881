#include "platform/input/FingerHandlers.h"

#include "platform/app/Log.h"
#include "platform/scene/World.h"

#include <algorithm>
#include <exception>
#include <string>

namespace platform {

namespace {

const char* HandlerName(FingerEvent event) {
    switch (event) {
    case FingerEvent::Down:
        return "finger down handler";
    case FingerEvent::Update:
        return "finger update handler";
    case FingerEvent::Up:
        return "finger up handler";
    }
    return "finger handler";
}

// A handler without an owner has no object to name, so its failure is logged here rather than by the world.
void CallUnowned(const FingerHandler& handler, FingerEvent event, const Finger& finger) {
    try {
        handler(finger);
    } catch (const std::exception& e) {
        Log::Warning(std::string("exception in a ") + HandlerName(event) + ": " + e.what());
    } catch (...) {
        Log::Warning(std::string("exception in a ") + HandlerName(event) + ": unknown exception");
    }
}

}  // namespace

FingerSubscription FingerHandlers::Add(FingerEvent event, FingerHandler handler, Behaviour* owner) {
    uint64_t id = nextId_++;
    entries_.push_back(
        std::make_unique<Entry>(Entry{id, event, std::move(handler), owner, owner != nullptr}));
    return FingerSubscription(weak_from_this(), id);
}

void FingerHandlers::Remove(uint64_t id) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e->id == id; });
    if (it == entries_.end()) return;
    // A running handler may be the one that goes: during a walk it is only marked, and dropped after.
    if (dispatching_ > 0)
        (*it)->removed = true;
    else
        entries_.erase(it);
}

void FingerHandlers::Dispatch(FingerEvent event, const Finger& finger) {
    ++dispatching_;
    for (size_t i = 0, n = entries_.size(); i < n; ++i) {
        Entry& entry = *entries_[i];
        if (entry.removed || entry.event != event) continue;
        if (!entry.owned) {
            CallUnowned(entry.handler, event, finger);
            continue;
        }
        Behaviour* owner = entry.owner.get();
        if (!owner) {
            entry.removed = true;
            continue;
        }
        World::Call(*owner, HandlerName(event), [&](Behaviour&) { entry.handler(finger); });
    }
    if (--dispatching_ == 0) std::erase_if(entries_, [](const auto& e) { return e->removed; });
}

}  // namespace platform
