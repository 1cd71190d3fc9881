#pragma once
// The way a runner takes through a level, seen from above: straight pieces from the start through each turn
// marker, in the order a runner meets them, to the finish line; and how far along it a place on the course
// lies.

#include "platform/math/Math.h"

#include <vector>

namespace game {

class CourseLine {
public:
    struct Turn {
        platform::Vector3 at;       // the marker
        platform::Vector3 heading;  // the way the runner faces after it
    };

    // From `start`, facing `heading`, each next turn is the nearest marker ahead (no more than 45 degrees off
    // the way); markers never met are left out. Ends at `finish`.
    static CourseLine Through(platform::Vector3 start, platform::Vector3 heading, std::vector<Turn> turns,
                              platform::Vector3 finish);

    float length() const { return length_; }
    // How far along the line lies the point of it nearest to `position`.
    float DistanceAlong(platform::Vector3 position) const;

private:
    std::vector<platform::Vector2> points_;  // x and z
    float length_ = 0;
};

}  // namespace game
