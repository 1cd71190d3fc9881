/*
 * Lays a course out as points on the ground plane and projects places onto it. Through chains the
 * turn markers greedily, each search starting from the last marker taken and its heading, then
 * sums the pieces into length_. DistanceAlong walks the same pieces, measuring from the start.
 */
#include "ui/CourseLine.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace game {

namespace {

platform::Vector2 Ground(platform::Vector3 point) { return {point.x, point.z}; }

}  // namespace

CourseLine CourseLine::Through(platform::Vector3 start, platform::Vector3 heading, std::vector<Turn> turns,
                               platform::Vector3 finish) {
    CourseLine line;
    platform::Vector2 at = Ground(start), way = Ground(heading);
    line.points_.push_back(at);
    for (;;) {
        std::optional<size_t> next;
        float nearest = std::numeric_limits<float>::max();
        for (size_t i = 0; i < turns.size(); ++i) {
            platform::Vector2 toTurn = Ground(turns[i].at) - at;
            float ahead = glm::dot(toTurn, way);
            float aside = std::abs(toTurn.x * way.y - toTurn.y * way.x);
            // Both values scale alike with the length of way, so the 45 degree limit needs no unit
            // heading. With way (0, 1), a marker offset by (3, 5) has ahead 5 and aside 3 and
            // counts; one at (6, 5) does not.
            if (ahead > 0 && aside <= ahead && ahead < nearest) {
                nearest = ahead;
                next = i;
            }
        }
        if (!next) break;
        at = Ground(turns[*next].at);
        way = Ground(turns[*next].heading);
        line.points_.push_back(at);
        // A taken marker leaves the list, so the loop ends even when the course circles back.
        turns.erase(turns.begin() + static_cast<std::ptrdiff_t>(*next));
    }
    line.points_.push_back(Ground(finish));
    for (size_t i = 1; i < line.points_.size(); ++i)
        line.length_ += glm::distance(line.points_[i - 1], line.points_[i]);
    return line;
}

float CourseLine::DistanceAlong(platform::Vector3 position) const {
    platform::Vector2 point = Ground(position);
    float best = 0, bestGap = std::numeric_limits<float>::max(), before = 0;
    for (size_t i = 1; i < points_.size(); ++i) {
        platform::Vector2 from = points_[i - 1], piece = points_[i] - from;
        float pieceLength = glm::length(piece);
        // Two coinciding points make a piece of length 0, which would divide by zero.
        float along = pieceLength > 0 ? std::clamp(glm::dot(point - from, piece) / pieceLength, 0.0f, pieceLength) : 0;
        float gap = glm::distance(point, from + piece * (pieceLength > 0 ? along / pieceLength : 0));
        if (gap < bestGap) {
            bestGap = gap;
            // With a first piece of 10, a point nearest to 2 into the second gives 12.
            best = before + along;
        }
        before += pieceLength;
    }
    return best;
}

}  // namespace game
