/*
 * Ends or hands over one handler's registration through a weak pointer to the handler list and the
 * handler's id.
 */
#include "platform/input/FingerSubscription.h"

#include "platform/input/FingerHandlers.h"

#include <utility>

namespace platform {

FingerSubscription::FingerSubscription(FingerSubscription&& other) noexcept
    : handlers_(std::move(other.handlers_)),
      id_(std::exchange(other.id_, 0)) {}

FingerSubscription& FingerSubscription::operator=(FingerSubscription&& other) noexcept {
    if (this != &other) {
        // The old handler must go before its id is overwritten, or this token could no longer
        // remove it.
        Unsubscribe();
        handlers_ = std::move(other.handlers_);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

void FingerSubscription::Unsubscribe() {
    if (std::shared_ptr<FingerHandlers> handlers = handlers_.lock()) handlers->Remove(id_);
    handlers_.reset();
    id_ = 0;
}

}  // namespace platform
