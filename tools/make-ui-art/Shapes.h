#pragma once
// Corner lists of the regular shapes the sprites use, in pixels of the sprite, y down.

#include "Raster.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <numbers>

namespace art {

// A five-pointed star, its first point straight up.
inline std::array<Point, 10> Star(Point centre, float outer, float inner) {
    std::array<Point, 10> corners;
    for (size_t i = 0; i < corners.size(); ++i) {
        float angle = static_cast<float>(i) * std::numbers::pi_v<float> / 5;
        float radius = i % 2 ? inner : outer;
        corners[i] = {centre.x + radius * std::sin(angle), centre.y - radius * std::cos(angle)};
    }
    return corners;
}

// A hexagon standing on a corner.
inline std::array<Point, 6> Hexagon(Point centre, float radius) {
    std::array<Point, 6> corners;
    for (size_t i = 0; i < corners.size(); ++i) {
        float angle = static_cast<float>(i) * std::numbers::pi_v<float> / 3;
        corners[i] = {centre.x + radius * std::sin(angle), centre.y - radius * std::cos(angle)};
    }
    return corners;
}

}  // namespace art
