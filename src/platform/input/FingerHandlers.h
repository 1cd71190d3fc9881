#pragma once
// The handlers of finger down, finger update and finger up, called in the order they subscribed. The list
// may change while it is being walked: a handler that unsubscribes is not called again, not even later in
// the same walk, and one that subscribes hears from the next report on. A handler that throws is logged and
// the others still run.

#include "platform/input/Finger.h"
#include "platform/input/FingerSubscription.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

#include <functional>
#include <memory>
#include <vector>

namespace platform {

enum class FingerEvent { Down, Update, Up };

using FingerHandler = std::function<void(const Finger&)>;

class FingerHandlers : public std::enable_shared_from_this<FingerHandlers> {
public:
    // With an owner, the handler also ends when the owner is destroyed, and a throw is logged with the name
    // of the owner's object.
    FingerSubscription Add(FingerEvent event, FingerHandler handler, Behaviour* owner);
    void Remove(uint64_t id);
    void Dispatch(FingerEvent event, const Finger& finger);

private:
    struct Entry {
        uint64_t id;
        FingerEvent event;
        FingerHandler handler;
        Ref<Behaviour> owner;
        bool owned;
        bool removed = false;
    };

    // Entries sit behind pointers so that a handler running while the list grows is never moved.
    std::vector<std::unique_ptr<Entry>> entries_;
    uint64_t nextId_ = 1;
    int dispatching_ = 0;
};

}  // namespace platform
