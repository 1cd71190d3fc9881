/*
 * Keeps a shared list of listeners for each event type and calls them in order when the type is
 * raised. Emissions under way are recorded in a shared stack, so that removing a listener can
 * correct their positions while they run.
 */
#include "core/EventManager.h"

#include "platform/app/Log.h"
#include "platform/app/Trace.h"
#include "platform/scene/ComponentRegistry.h"

#include <algorithm>

namespace game {

struct EventManager::CallBack::FunctionBinding final : Binding {
    using Function = void (*)(const EventArgs&);

    explicit FunctionBinding(Function boundFunction) : function(boundFunction) {}

    void Invoke(const EventArgs& args) const override { function(args); }

    bool Equals(const Binding& other) const override {
        auto* same = dynamic_cast<const FunctionBinding*>(&other);
        return same && same->function == function;
    }

    Function function;
};

EventManager::CallBack EventManager::CallBack::Bind(void (*function)(const EventArgs&)) {
    return CallBack(std::make_shared<const FunctionBinding>(function));
}

void EventManager::On(CTEventType type, CallBack listher) {
    auto [entry, added] = dicHandler.try_emplace(type);
    if (added) entry->second = std::make_shared<ListenerList>();
    entry->second->push_back(std::move(listher));
}

void EventManager::Off(CTEventType type, const CallBack& listener) {
    auto entry = dicHandler.find(type);
    if (entry == dicHandler.end()) return;
    ListenerList& listeners = *entry->second;
    auto found = std::find(listeners.begin(), listeners.end(), listener);
    if (found == listeners.end()) return;
    // Emissions walking this list keep their place: the listeners after the removed one move down by one.
    auto removed = static_cast<size_t>(found - listeners.begin());
    // With A, B and C registered and B running, `next` is 2: removing A, at 0, lowers it to 1,
    // where C will then stand, while removing C, at 2, leaves it alone.
    for (Emission* emission : *emissions_)
        if (emission->listeners == &listeners && removed < emission->next) --emission->next;
    listeners.erase(found);
}

// A running emission keeps its old list; a listener registered after this goes into a new one and
// waits for a later emission.
void EventManager::Off(CTEventType type) { dicHandler.erase(type); }

void EventManager::ClearAll() {
    platform::Log::Info("clear all listenter");
    dicHandler.clear();
}

void EventManager::Emit(CTEventType type, const EventArgs& args) {
    auto entry = dicHandler.find(type);
    uint64_t listening = entry == dicHandler.end() ? 0 : entry->second->size();
    platform::Trace::Event("bus", {{"type", ToString(type)}, {"args", uint64_t{args.size()}}, {"listeners", listening}});
    if (entry == dicHandler.end()) {
        platform::Log::Info("Did not add " + ToString(type) + " in EventManager!");
        return;
    }
    // Held here: a listener may remove the entry, the list or even this component while it runs.
    std::shared_ptr<const ListenerList> listeners = entry->second;
    Emission emission{listeners.get(), 0};
    std::shared_ptr<std::vector<Emission*>> emissions = emissions_;  // held like the list
    emissions->push_back(&emission);
    // The destructor also runs when a listener throws, so no pointer to the local `emission` is
    // left behind. Nested emissions end first, which makes the last element this one.
    struct Finished {
        std::vector<Emission*>& emissions;
        ~Finished() { emissions.pop_back(); }
    } finished{*emissions};
    while (emission.next < listeners->size()) {
        // `next` moves on before the call, so a listener that removes itself at 0 brings it back
        // from 1 to 0 and its successor is not skipped.
        CallBack listener = (*listeners)[emission.next++];  // a copy: registering during the call may move the list
        listener(args);
    }
}

}  // namespace game

PLATFORM_REGISTER_COMPONENT(game::EventManager)
