#pragma once
// A stream of events that handlers subscribe to, such as a button's clicks. Each handler is called for every
// event emitted from its subscription on, in the order they subscribed, until its subscription is disposed
// (or destroyed), or its owner behaviour is destroyed. A handler disposed while an event is being handed out
// (by itself or by an earlier handler) gets no more, not even that one.

#include "platform/app/Log.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/GameObject.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

namespace detail {
class StreamSlots {
public:
    virtual ~StreamSlots() = default;
    virtual void Remove(uint64_t id) = 0;
};
}  // namespace detail

// The token of one subscription. A token that outlives its stream does nothing.
class Subscription {
public:
    Subscription() = default;
    ~Subscription() { Dispose(); }
    Subscription(Subscription&& other) noexcept;
    Subscription& operator=(Subscription&& other) noexcept;
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;

    void Dispose();

private:
    template <class... Args>
    friend class EventStream;
    Subscription(std::weak_ptr<detail::StreamSlots> slots, uint64_t id) : slots_(std::move(slots)), id_(id) {}

    std::weak_ptr<detail::StreamSlots> slots_;
    uint64_t id_ = 0;
};

template <class... Args>
class EventStream {
public:
    using Handler = std::function<void(Args...)>;

    // With an owner, the handler is called only while the owner is alive, and a handler that throws is logged
    // with the name of the owner's object.
    [[nodiscard]] Subscription Subscribe(Handler handler, Behaviour* owner = nullptr) {
        uint64_t id = slots_->nextId++;
        slots_->entries.push_back({id, std::move(handler), owner, owner != nullptr});
        return Subscription(slots_, id);
    }

    void Emit(Args... args) {
        // The handlers of this moment; each is looked up again before its call, in case it was disposed.
        std::vector<uint64_t> ids;
        ids.reserve(slots_->entries.size());
        for (const Entry& entry : slots_->entries) ids.push_back(entry.id);
        for (uint64_t id : ids) {
            auto it = std::find_if(slots_->entries.begin(), slots_->entries.end(),
                                   [id](const Entry& entry) { return entry.id == id; });
            if (it == slots_->entries.end()) continue;
            if (it->owned && !it->owner) {
                slots_->entries.erase(it);
                continue;
            }
            Handler handler = it->handler;  // the handler may dispose itself while it runs
            std::string who = it->owned ? " of '" + it->owner->gameObject()->name() + "'" : "";
            try {
                handler(args...);
            } catch (const std::exception& e) {
                Log::Warning("exception in an event handler" + who + ": " + e.what());
            } catch (...) {
                Log::Warning("exception in an event handler" + who + ": unknown exception");
            }
        }
    }

    size_t subscriberCount() const { return slots_->entries.size(); }

private:
    struct Entry {
        uint64_t id;
        Handler handler;
        Ref<Behaviour> owner;
        bool owned;
    };
    struct Slots final : detail::StreamSlots {
        void Remove(uint64_t id) override {
            std::erase_if(entries, [id](const Entry& entry) { return entry.id == id; });
        }
        std::vector<Entry> entries;
        uint64_t nextId = 1;
    };

    std::shared_ptr<Slots> slots_ = std::make_shared<Slots>();
};

}  // namespace platform
