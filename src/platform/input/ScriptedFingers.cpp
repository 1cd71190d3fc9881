#include "platform/input/ScriptedFingers.h"

namespace platform {

namespace {
// Game time adds up frame times, so a frame that should start exactly at an event's time may land a hair
// before it.
constexpr double TimeTolerance = 1e-6;
}  // namespace

void ScriptedFingers::Poll(FingerFeed& feed, const InputFrame& frame) {
    using Action = FingerScriptEvent::Action;
    for (; next_ < script_.events.size() && script_.events[next_].time <= frame.time + TimeTolerance;
         ++next_) {
        const FingerScriptEvent& event = script_.events[next_];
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
