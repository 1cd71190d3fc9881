/*
 * Moves and ends subscription tokens. A token holds its stream's slots weakly, so disposing it
 * after the stream is gone finds nothing to remove.
 */
#include "platform/ui/EventStream.h"

#include <utility>

namespace platform {

Subscription::Subscription(Subscription&& other) noexcept
    : slots_(std::move(other.slots_)), id_(std::exchange(other.id_, 0)) {}

Subscription& Subscription::operator=(Subscription&& other) noexcept {
    if (this != &other) {
        // Ends the subscription held so far, which would otherwise stay in its stream with no
        // token to remove it.
        Dispose();
        slots_ = std::move(other.slots_);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

void Subscription::Dispose() {
    if (auto slots = slots_.lock()) slots->Remove(id_);
    slots_.reset();
    id_ = 0;
}

}  // namespace platform
