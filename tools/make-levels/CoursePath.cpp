/*
 * Turns the list of turns into straight stretches on the map and converts course places to world
 * ones. Build closes the current stretch at each marker and opens the next beyond the corner, so
 * each origin and heading rests on all the turns before it. The units between a marker and the
 * next s0 belong to no stretch, which is how Holding tells that a place lies in a turn.
 */
#include "CoursePath.h"

#include <cmath>

namespace levels {

namespace {

constexpr float Deg2Rad = 3.14159265358979f / 180;

// Heading 0 gives (0, 1) and 90 gives (1, 0); Right is Forward turned by another 90 degrees.
Point Forward(float heading) { return {std::sin(heading * Deg2Rad), std::cos(heading * Deg2Rad)}; }
Point Right(float heading) { return {std::cos(heading * Deg2Rad), -std::sin(heading * Deg2Rad)}; }

// Shortest straight between two turns, so that the walls of one corner keep clear of the next.
constexpr float ShortestStretch = 24;

// How far the lane reaches back behind the start.
constexpr float BehindStart = 6;

// The side (-1 left, +1 right) on the outside of a turn.
int Outside(TurnSide side) { return side == TurnSide::Right ? -1 : 1; }

}  // namespace

// Reaches back to the near edge of the lane before the turn: with a half width of 4.5, that is
// 6.25 - 4.5 = 1.75 before s0.
float Stretch::LaneStart(float halfWidth) const {
    return turnBefore ? s0 - (CoursePath::OutAside - halfWidth) : s0 - BehindStart;
}

// The next middle line crosses 3.5 past the marker, so half a width more, 8 in all at 4.5, fills
// the corner.
float Stretch::LaneEnd(float halfWidth) const {
    return turnAfter ? s1 + CoursePath::OutAhead + halfWidth : s1;
}

// At a half width of 4.5 the outer kerb starts 11.25 before s0, just past the old lane's far edge,
// and the inner one 5.5 after s0.
float Stretch::KerbStart(int side, float halfWidth) const {
    if (!turnBefore) return s0 - BehindStart;
    return side == Outside(*turnBefore) ? s0 - (CoursePath::OutAside + halfWidth) - 0.5f : s0 + halfWidth + 1;
}

float Stretch::KerbEnd(int side, float halfWidth) const {
    if (!turnAfter) return s1;
    return side == Outside(*turnAfter) ? s1 + CoursePath::OutAhead + halfWidth + 0.5f : s1;
}

Placement Stretch::At(float s, float x) const {
    Point f = Forward(heading), r = Right(heading);
    float along = s - s0;
    return {{origin.x + f.x * along + r.x * x, origin.z + f.z * along + r.z * x}, heading};
}

std::optional<CoursePath> CoursePath::Build(const Course& course, float endOfCourse, std::string& error) {
    CoursePath path;
    Stretch current;
    for (const Turn& turn : course.turns) {
        // The first stretch has s0 = 0, so the first turn needs 24 units before it as well.
        if (turn.s - current.s0 < ShortestStretch) {
            error = "the turn at " + std::to_string(turn.s) + " comes too soon after the one before it (at least " +
                    std::to_string(ShortestStretch) + " of straight course)";
            return std::nullopt;
        }
        current.s1 = turn.s;
        current.turnAfter = turn.side;
        path.stretches_.push_back(current);
        float sign = turn.side == TurnSide::Right ? 1.0f : -1.0f;
        Placement marker = current.At(turn.s, 0);
        Point f = Forward(current.heading), r = Right(current.heading);
        Stretch next;
        // From the origin at heading 0, a right turn at 90 has its marker at (0, 90); the next
        // stretch starts at (6.25, 93.5), heading 90, with s0 = 98. Headings add up unwrapped.
        next.origin = {marker.at.x + f.x * OutAhead + r.x * OutAside * sign,
                       marker.at.z + f.z * OutAhead + r.z * OutAside * sign};
        next.heading = current.heading + 90 * sign;
        next.s0 = turn.s + TurnLength;
        next.turnBefore = turn.side;
        current = next;
    }
    if (course.finish - current.s0 < ShortestStretch) {
        error = "the finish line comes too soon after the last turn";
        return std::nullopt;
    }
    current.s1 = endOfCourse;
    path.stretches_.push_back(current);
    return path;
}

// The small slack lets rounded places at either end still count. The pointer is into this path and
// lives no longer than it does.
const Stretch* CoursePath::Holding(float s) const {
    for (const Stretch& stretch : stretches_)
        if (s >= stretch.s0 - 1e-3f && s <= stretch.s1 + 1e-3f) return &stretch;
    return nullptr;
}

}  // namespace levels
