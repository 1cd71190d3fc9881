#pragma once
// The middle line of a course through its turns. A course is straight stretches joined by turns; a turn
// marker swings the runner onto the new heading over a second, so the next stretch starts a little ahead
// of the marker and off to the side of it, on the line where every runner comes out of the turn.

#include "Course.h"

#include <optional>
#include <string>
#include <vector>

namespace levels {

struct Point {
    float x = 0, z = 0;
};

// A place on the map: world x and z, and the heading there in degrees (0 along +z, 90 along +x).
struct Placement {
    Point at;
    float heading = 0;
};

// A straight stretch. Along it, `s` counts from its own start; where the lane and the walls begin and end
// is given in the same count, and may lie outside [s0, s1] where a turn's corner is.
struct Stretch {
    Point origin;  // the middle line at s0
    float heading = 0;
    float s0 = 0, s1 = 0;  // the course units it covers
    std::optional<TurnSide> turnBefore, turnAfter;

    Placement At(float s, float x) const;

    // Where its lane begins and ends; the corner of a turn belongs to the stretch that leads into it.
    float LaneStart(float halfWidth) const;
    float LaneEnd(float halfWidth) const;
    // Where the kerb on `side` (-1 left, +1 right) begins and ends: the outer kerb of a turn runs round its
    // corner, the inner one stops short where runners cut across.
    float KerbStart(int side, float halfWidth) const;
    float KerbEnd(int side, float halfWidth) const;
};

class CoursePath {
public:
    // What a turn does to a runner at the course's speed: how far ahead of the marker and how far to the
    // side it comes out, and how much course it runs on the way.
    static constexpr float OutAhead = 3.5f;
    static constexpr float OutAside = 6.25f;
    static constexpr float TurnLength = 8;

    // None, with `error` set, when a turn leaves no straight before or after it.
    static std::optional<CoursePath> Build(const Course& course, float endOfCourse, std::string& error);

    const std::vector<Stretch>& stretches() const { return stretches_; }
    // The stretch that holds `s`; none inside a turn.
    const Stretch* Holding(float s) const;
    // Where the marker of the turn that ends `stretch` stands.
    Placement Marker(const Stretch& stretch) const { return stretch.At(stretch.s1, 0); }

private:
    std::vector<Stretch> stretches_;
};

}  // namespace levels
