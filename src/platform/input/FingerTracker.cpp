#include "platform/input/FingerTracker.h"

#include <algorithm>

namespace platform {

FingerTracker::Tracked* FingerTracker::Find(const FingerSource& source, ContactId contact) {
    // A contact that left this frame may already be down again as a new finger: only the one still down
    // counts.
    for (Tracked& t : fingers_)
        if (t.source == &source && t.contact == contact && !t.lifted) return &t;
    return nullptr;
}

int FingerTracker::LowestFreeIndex() const {
    int index = 0;
    while (std::any_of(fingers_.begin(), fingers_.end(), [&](const Tracked& t) { return t.index == index; }))
        ++index;
    return index;
}

void FingerTracker::Press(const FingerSource& source, ContactId contact, Vector2 position) {
    if (Tracked* down = Find(source, contact)) {
        down->position = position;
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

const FingerFrame& FingerTracker::EndFrame(double now) {
    frame_.down.clear();
    frame_.update.clear();
    frame_.up.clear();
    for (Tracked& t : fingers_) {
        if (t.isNew) {
            t.isNew = false;
            t.downTime = now;
            frame_.down.push_back({t.index, t.positionLastFrame, Vector2(0), 0});
        }
        Finger finger{t.index, t.position, t.position - t.positionLastFrame,
                      static_cast<float>(now - t.downTime)};
        t.positionLastFrame = t.position;
        frame_.update.push_back(finger);
        if (t.lifted) frame_.up.push_back(finger);
    }
    std::erase_if(fingers_, [](const Tracked& t) { return t.lifted; });
    return frame_;
}

}  // namespace platform
