/*
 * Scatters props along both sides of each stretch and drops those that would stand on or near a
 * lane. All choices come from one generator seeded by the course, so the props depend on the order
 * of the draws: adding, removing or moving one changes the props that follow.
 */
#include "Dressing.h"

#include <cmath>
#include <cstdint>

namespace levels {

namespace {

// A small generator of our own, so that a course gives the same props on every compiler.
class Scatter {
public:
    // Adding 1 gives seed 0 a state of 1; from a state of 0 the shifts below would yield 0 for
    // ever.
    explicit Scatter(unsigned seed) : state_(seed * 2654435761u + 1) {}

    // A number from 0 up to 1.
    float Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        // At most 0.99999, so a pick scaled by the number of templates stays below that number.
        return static_cast<float>(state_ % 100000u) / 100000.0f;
    }
    float Between(float low, float high) { return low + (high - low) * Next(); }

private:
    uint32_t state_;
};

// How far out the props reach beyond the clearance.
constexpr float Band = 14;

}  // namespace

bool NearLane(const CoursePath& path, Point at, float halfWidth, float margin) {
    for (const Stretch& stretch : path.stretches()) {
        Placement origin = stretch.At(stretch.s0, 0);
        float rad = stretch.heading * 3.14159265358979f / 180;
        float dx = at.x - origin.at.x, dz = at.z - origin.at.z;
        // Undoes Stretch::At: projects the offset onto the stretch's forward and right directions.
        float along = stretch.s0 + dx * std::sin(rad) + dz * std::cos(rad);
        float across = dx * std::cos(rad) - dz * std::sin(rad);
        if (std::abs(across) < halfWidth + margin && along > stretch.LaneStart(halfWidth) - margin &&
            along < stretch.LaneEnd(halfWidth) + margin)
            return true;
    }
    return false;
}

std::vector<Prop> ScatterDressing(const Course& course, const CoursePath& path, float halfWidth, float clearance) {
    std::vector<Prop> props;
    if (course.dressing.empty()) return props;
    Scatter scatter(course.seed);
    for (const Stretch& stretch : path.stretches()) {
        for (int side : {-1, 1}) {
            for (float s = stretch.LaneStart(halfWidth); s < stretch.LaneEnd(halfWidth);
                 s += course.dressingSpacing * scatter.Between(0.6f, 1.4f)) {
                float across = static_cast<float>(side) * (halfWidth + clearance + scatter.Between(0, Band));
                Placement place = stretch.At(s, across);
                size_t pick = static_cast<size_t>(scatter.Next() * static_cast<float>(course.dressing.size()));
                float yaw = scatter.Between(0, 360), scale = scatter.Between(0.8f, 1.3f);
                // Tests all the stretches, because a prop beside one can land on another's lane
                // past a corner. It comes after the draws, so a dropped prop uses up as many
                // numbers as a kept one.
                if (NearLane(path, place.at, halfWidth, clearance)) continue;
                props.push_back({course.dressing[pick], place.at, std::round(yaw), std::round(scale * 100) / 100});
            }
        }
    }
    return props;
}

}  // namespace levels
