#pragma once
// The token of one finger handler: the handler is called until the token is unsubscribed, destroyed or
// overwritten. A token that outlives the touch input does nothing.

#include <cstdint>
#include <memory>

namespace platform {

class FingerHandlers;

class FingerSubscription {
public:
    FingerSubscription() = default;
    ~FingerSubscription() { Unsubscribe(); }
    FingerSubscription(FingerSubscription&& other) noexcept;
    FingerSubscription& operator=(FingerSubscription&& other) noexcept;
    FingerSubscription(const FingerSubscription&) = delete;
    FingerSubscription& operator=(const FingerSubscription&) = delete;

    // Safe at any time, also from inside a handler while fingers are being reported.
    void Unsubscribe();

private:
    friend class FingerHandlers;
    FingerSubscription(std::weak_ptr<FingerHandlers> handlers, uint64_t id)
        : handlers_(std::move(handlers)),
          id_(id) {}

    std::weak_ptr<FingerHandlers> handlers_;
    uint64_t id_ = 0;
};

}  // namespace platform
