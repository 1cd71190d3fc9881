/*
 * Tests whether points lie in shapes, blends colours and turns a shader into pixels. Draw asks the
 * shader for a colour at a grid of points in each pixel and stores their average, so a smooth edge
 * needs nothing from the shape tests but yes or no. InCapsule reduces to InCircle, and
 * InGrownPolygon joins InPolygon with a capsule along each edge. No state is kept between calls.
 */
#include "Raster.h"

#include <algorithm>
#include <cmath>

namespace art {

Rgba Hex(uint32_t rgb, float alpha) {
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(rgb & 0xFF) / 255.0f, alpha};
}

// With both colours at half opacity, a is 0.75 and the top one weighs 0.5 / 0.75, two thirds.
Rgba Over(Rgba top, Rgba bottom) {
    float a = top.a + bottom.a * (1 - top.a);
    // Two clear colours would divide 0 by 0 in mix.
    if (a <= 0) return {};
    auto mix = [&](float t, float b) { return (t * top.a + b * bottom.a * (1 - top.a)) / a; };
    return {mix(top.r, bottom.r), mix(top.g, bottom.g), mix(top.b, bottom.b), a};
}

bool InCircle(Point p, Point centre, float radius) {
    float dx = p.x - centre.x, dy = p.y - centre.y;
    return dx * dx + dy * dy <= radius * radius;
}

bool InRoundedRect(Point p, Point topLeft, Point bottomRight, float radius) {
    // The distance outside the rectangle shrunk by the radius.
    float dx = std::max({topLeft.x + radius - p.x, 0.0f, p.x - (bottomRight.x - radius)});
    float dy = std::max({topLeft.y + radius - p.y, 0.0f, p.y - (bottomRight.y - radius)});
    return dx * dx + dy * dy <= radius * radius;
}

bool InCapsule(Point p, Point a, Point b, float radius) {
    float abx = b.x - a.x, aby = b.y - a.y;
    float lengthSquared = abx * abx + aby * aby;
    // t is the nearest place on the segment, 0 at a and 1 at b; the clamp makes the round ends.
    // Where a equals b there is no direction to divide by, and the capsule is a circle.
    float t = lengthSquared > 0 ? std::clamp(((p.x - a.x) * abx + (p.y - a.y) * aby) / lengthSquared, 0.0f, 1.0f) : 0;
    return InCircle(p, {a.x + abx * t, a.y + aby * t}, radius);
}

bool InPolygon(Point p, std::span<const Point> corners) {
    // Even-odd rule: count the edges that a ray to the right crosses.
    bool inside = false;
    // Starting from the last corner closes the outline. The list must not be empty.
    const Point* previous = &corners.back();
    for (const Point& corner : corners) {
        // The strict comparison on both ends counts a corner level with p once, and skips
        // horizontal edges, which would divide by zero.
        if ((corner.y > p.y) != (previous->y > p.y) &&
            p.x < (previous->x - corner.x) * (p.y - corner.y) / (previous->y - corner.y) + corner.x)
            inside = !inside;
        previous = &corner;
    }
    return inside;
}

bool InGrownPolygon(Point p, std::span<const Point> corners, float grow) {
    if (InPolygon(p, corners)) return true;
    const Point* previous = &corners.back();
    for (const Point& corner : corners) {
        if (InCapsule(p, *previous, corner, grow)) return true;
        previous = &corner;
    }
    return false;
}

// Replaces the pixels and does not blend with them. The rectangle must lie within the image, as
// nothing is clipped, and samples must be positive.
void Draw(Image& image, int left, int top, int width, int height, const Shader& shader, int samples) {
    const float step = 1.0f / static_cast<float>(samples);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Averaged with premultiplied colour, so that transparent samples add no colour.
            float r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < samples; ++sy) {
                for (int sx = 0; sx < samples; ++sx) {
                    // Samples sit at the middle of their cells: with 4 a side, at 0.125, 0.375,
                    // 0.625 and 0.875.
                    Rgba c = shader({static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) * step,
                                     static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) * step});
                    r += c.r * c.a;
                    g += c.g * c.a;
                    b += c.b * c.a;
                    a += c.a;
                }
            }
            auto byte = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
            size_t at =
                (static_cast<size_t>(top + y) * static_cast<size_t>(image.width) + static_cast<size_t>(left + x)) * 4;
            // Dividing by the summed alpha returns to straight colour: with 8 of 16 samples opaque
            // red, red stays 255 and alpha becomes 128.
            image.rgba[at + 0] = a > 0 ? byte(r / a) : 0;
            image.rgba[at + 1] = a > 0 ? byte(g / a) : 0;
            image.rgba[at + 2] = a > 0 ? byte(b / a) : 0;
            image.rgba[at + 3] = byte(a / static_cast<float>(samples * samples));
        }
    }
}

}  // namespace art
