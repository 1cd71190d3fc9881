#pragma once
// A source for devices that report contacts as events between frames, such as touch screens and the mouse:
// the changes are kept in the order they came and handed on at the next frame.

#include "platform/input/FingerSource.h"

#include <vector>

namespace platform {

class QueuedFingers final : public FingerSource {
public:
    void Press(ContactId contact, Vector2 screenPosition);
    void Move(ContactId contact, Vector2 screenPosition);
    void Release(ContactId contact);

    void Poll(FingerFeed& feed, const InputFrame& frame) override;

private:
    enum class Kind { Press, Move, Release };
    struct Change {
        Kind kind;
        ContactId contact;
        Vector2 position;
    };

    std::vector<Change> changes_;
};

}  // namespace platform
