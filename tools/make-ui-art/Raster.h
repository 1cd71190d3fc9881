#pragma once
// Drawing with flat colours: shapes are tests of whether a point is inside, a sprite's look is the colour
// at each point, and every pixel averages a grid of samples so that edges come out smooth.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <vector>

namespace art {

// Straight alpha, channels from 0 to 1.
struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};

// 0xRRGGBB and an opacity.
Rgba Hex(uint32_t rgb, float alpha = 1);
// `top` painted over `bottom`.
Rgba Over(Rgba top, Rgba bottom);

// Pixels from the image's top-left corner, y down.
struct Point {
    float x = 0, y = 0;
};

bool InCircle(Point p, Point centre, float radius);
bool InRoundedRect(Point p, Point topLeft, Point bottomRight, float radius);
bool InCapsule(Point p, Point a, Point b, float radius);
// Any simple polygon, convex or not, corners in either order.
bool InPolygon(Point p, std::span<const Point> corners);
inline bool InPolygon(Point p, std::initializer_list<Point> corners) {
    return InPolygon(p, std::span<const Point>(corners.begin(), corners.size()));
}
// Inside the polygon or within `grow` of its edges: the polygon with rounded outer corners, grown.
bool InGrownPolygon(Point p, std::span<const Point> corners, float grow);
inline bool InGrownPolygon(Point p, std::initializer_list<Point> corners, float grow) {
    return InGrownPolygon(p, std::span<const Point>(corners.begin(), corners.size()), grow);
}

// The colour of a sprite at a point of its own rectangle.
using Shader = std::function<Rgba(Point)>;

// Paints layer after layer at one point: each layer that holds the point is painted over what is there.
class Layers {
public:
    Layers& Paint(bool inside, Rgba colour) {
        if (inside) colour_ = Over(colour, colour_);
        return *this;
    }
    Rgba colour() const { return colour_; }

private:
    Rgba colour_;
};

// RGBA, 8 bits a channel, rows from the top.
struct Image {
    int width;
    int height;
    std::vector<uint8_t> rgba = std::vector<uint8_t>(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
};

// Fills the rectangle of `image` at (left, top) with `shader`, `samples` x `samples` samples a pixel.
void Draw(Image& image, int left, int top, int width, int height, const Shader& shader, int samples = 8);

}  // namespace art
