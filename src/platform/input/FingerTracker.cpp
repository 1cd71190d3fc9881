/*
 * Keeps the list of fingers on the screen from frame to frame. Presses, moves and releases only
 * edit that list; closing the frame turns it into the three report lists, stores each position for
 * the next difference and drops the lifted fingers. A contact's changes must come before the close
 * to count in that frame.
 */
#include "platform/input/FingerTracker.h"

#include "platform/app/Log.h"

#include <algorithm>
#include <string>

namespace platform {

FingerTracker::Tracked* FingerTracker::Find(const FingerSource& source, ContactId contact) {
    // A contact that left this frame may already be down again as a new finger: only the one still down
    // counts.
    for (Tracked& t : fingers_)
        if (t.source == &source && t.contact == contact && !t.lifted) return &t;
    return nullptr;
}

int FingerTracker::LowestFreeIndex() const {
    // n fingers hold at most n indices, so one of the first n + 1 is free.
    std::vector<bool> taken(fingers_.size() + 1);
    // A lifted finger holds its index until the frame closes: if finger 0 lifts and its contact is
    // pressed again in the same frame, the new finger is 1.
    for (const Tracked& t : fingers_)
        if (static_cast<size_t>(t.index) < taken.size()) taken[static_cast<size_t>(t.index)] = true;
    return static_cast<int>(std::find(taken.begin(), taken.end(), false) - taken.begin());
}

void FingerTracker::Press(const FingerSource& source, ContactId contact, Vector2 position) {
    if (Tracked* down = Find(source, contact)) {
        down->position = position;
        return;
    }
    if (fingers_.size() >= kMaxFingers) {
        if (!warnedFull_)
            Log::Warning("more than " + std::to_string(kMaxFingers) + " fingers are down at once; the others are ignored");
        warnedFull_ = true;
        return;
    }
    fingers_.push_back({&source, contact, LowestFreeIndex(), position, position});
}

void FingerTracker::Move(const FingerSource& source, ContactId contact, Vector2 position) {
    if (Tracked* down = Find(source, contact)) down->position = position;
}

void FingerTracker::Release(const FingerSource& source, ContactId contact) {
    if (Tracked* down = Find(source, contact)) down->lifted = true;
}

// The result is a member that each call refills, so it must be used or copied before the next
// call.
const FingerFrame& FingerTracker::EndFrame(double now) {
    frame_.down.clear();
    frame_.update.clear();
    frame_.up.clear();
    for (Tracked& t : fingers_) {
        if (t.isNew) {
            t.isNew = false;
            t.downTime = now;
            // The down report gives the place of the press: pressed at x 100 and moved to 130
            // within the frame, a finger is down at 100, then updated at 130 with a delta of 30.
            frame_.down.push_back({t.index, t.positionLastFrame, Vector2(0), 0});
        }
        Finger finger{t.index, t.position, t.position - t.positionLastFrame,
                      static_cast<float>(now - t.downTime)};
        t.positionLastFrame = t.position;
        frame_.update.push_back(finger);
        // A finger pressed and released within one frame is in all three lists.
        if (t.lifted) frame_.up.push_back(finger);
    }
    std::erase_if(fingers_, [](const Tracked& t) { return t.lifted; });
    return frame_;
}

}  // namespace platform
