#pragma once
// The fingers on the screen. Contacts reported by the sources become fingers with the lowest free index;
// closing a frame works out every finger's movement since the last one and lists what the handlers hear.

#include "platform/input/Finger.h"
#include "platform/input/FingerSource.h"

#include <cstddef>
#include <vector>

namespace platform {

// One frame's reports, each list in the order the fingers touched down: the fingers that touched down,
// every finger that was on the screen (also one that touched down or left during the frame), and the
// fingers that left.
struct FingerFrame {
    std::vector<Finger> down;
    std::vector<Finger> update;
    std::vector<Finger> up;
};

class FingerTracker {
public:
    // Far more than any screen reports; contacts beyond it are ignored, with one warning.
    static constexpr size_t kMaxFingers = 64;

    void Press(const FingerSource& source, ContactId contact, Vector2 position);
    void Move(const FingerSource& source, ContactId contact, Vector2 position);
    void Release(const FingerSource& source, ContactId contact);

    // Closes the frame at `now`, in seconds of real time; fingers that left are dropped.
    const FingerFrame& EndFrame(double now);

private:
    struct Tracked {
        const FingerSource* source;
        ContactId contact;
        int index;
        Vector2 position;
        Vector2 positionLastFrame;  // where it touched down until its first frame closes
        double downTime = 0;
        bool isNew = true;
        bool lifted = false;
    };

    Tracked* Find(const FingerSource& source, ContactId contact);
    int LowestFreeIndex() const;

    std::vector<Tracked> fingers_;
    FingerFrame frame_;
    bool warnedFull_ = false;
};

}  // namespace platform
