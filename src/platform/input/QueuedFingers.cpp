/*
 * Collects contact changes as they arrive and replays them to the feed at the next poll, then
 * forgets them. Their order is kept, so a press and a release between two polls both reach the
 * feed.
 */
#include "platform/input/QueuedFingers.h"

namespace platform {

void QueuedFingers::Press(ContactId contact, Vector2 screenPosition) {
    changes_.push_back({Kind::Press, contact, screenPosition});
}

void QueuedFingers::Move(ContactId contact, Vector2 screenPosition) {
    // A mouse reports many moves a frame; only where the contact ends up matters.
    if (!changes_.empty() && changes_.back().kind == Kind::Move && changes_.back().contact == contact) {
        // Only the last change is looked at, so merging cannot carry a move past a press or
        // release; moves of two contacts in turn all stay queued.
        changes_.back().position = screenPosition;
        return;
    }
    changes_.push_back({Kind::Move, contact, screenPosition});
}

void QueuedFingers::Release(ContactId contact) { changes_.push_back({Kind::Release, contact, Vector2(0)}); }

void QueuedFingers::Poll(FingerFeed& feed, const InputFrame& /*frame*/) {
    for (const Change& change : changes_) {
        switch (change.kind) {
        case Kind::Press:
            feed.Press(change.contact, change.position);
            break;
        case Kind::Move:
            feed.Move(change.contact, change.position);
            break;
        case Kind::Release:
            feed.Release(change.contact);
            break;
        }
    }
    changes_.clear();
}

}  // namespace platform
