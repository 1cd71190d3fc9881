#pragma once
// Places rectangles on one texture in rows ("shelves"), tallest first, each on the first shelf with room for
// it, with transparent space between them so that filtering never bleeds one sprite into another. A corner
// of the texture can be kept free for rectangles placed by hand.

#include <vector>

namespace art {

struct Placement {
    int x = 0, y = 0;
};

struct Packing {
    int width = 0, height = 0;          // the texture: the given width, the height rounded up to a power of two
    std::vector<Placement> placements;  // in the order of the sizes given
};

struct Size {
    int width, height;
};

// The texture's top-left corner up to (right, bottom), kept free: shelves that start above `bottom` start
// right of `right`.
struct KeptCorner {
    int right = 0, bottom = 0;
};

// Throws std::invalid_argument when a rectangle is wider than the texture.
Packing PackOnShelves(const std::vector<Size>& sizes, int textureWidth, int padding, KeptCorner kept = {});

}  // namespace art
