#pragma once
// Where fingers come from. Once at the start of every frame each source reports to a feed the contacts that
// began, moved and ended since the last frame; the touch input turns them into fingers.

#include "platform/math/Math.h"

#include <cstdint>

namespace platform {

// Names one contact within its source, e.g. a touch screen's device and finger numbers.
struct ContactId {
    int64_t device = 0;
    int64_t contact = 0;
    friend bool operator==(const ContactId&, const ContactId&) = default;
};

class FingerFeed {
public:
    virtual ~FingerFeed() = default;
    // A press of a contact that is already down counts as a move; moves and releases of a contact that is
    // not down are ignored.
    virtual void Press(ContactId contact, Vector2 screenPosition) = 0;
    virtual void Move(ContactId contact, Vector2 screenPosition) = 0;
    virtual void Release(ContactId contact) = 0;
};

struct InputFrame {
    double time = 0;              // game time of this frame
    float unscaledDeltaTime = 0;  // real seconds since the last frame
    Vector2 screenSize{0};        // pixels
};

class FingerSource {
public:
    virtual ~FingerSource() = default;
    virtual void Poll(FingerFeed& feed, const InputFrame& frame) = 0;
};

}  // namespace platform
