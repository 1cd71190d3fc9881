/*
 * Walks a script once with a position that only goes forward, reporting the events that are due by
 * the frame's time. It stops at the first event still to come, so the times must not go back.
 */
#include "platform/input/ScriptedFingers.h"

#include "platform/app/Time.h"

namespace platform {

void ScriptedFingers::Poll(FingerFeed& feed, const InputFrame& frame) {
    using Action = FingerScriptEvent::Action;
    for (; next_ < script_.events.size() && script_.events[next_].time <= frame.time + TimeTolerance;
         ++next_) {
        const FingerScriptEvent& event = script_.events[next_];
        // The script's fingers share device 0 and differ by their number alone.
        ContactId contact{0, event.finger};
        switch (event.action) {
        case Action::Down:
            feed.Press(contact, event.position);
            break;
        case Action::Move:
            feed.Move(contact, event.position);
            break;
        case Action::Up:
            feed.Release(contact);
            break;
        }
    }
}

}  // namespace platform
