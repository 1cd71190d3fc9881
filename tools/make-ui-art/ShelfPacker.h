#pragma once
// Places rectangles on one texture in rows ("shelves"), tallest first, with transparent space between them
// so that filtering never bleeds one sprite into another.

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

// Throws std::invalid_argument when a rectangle is wider than the texture.
Packing PackOnShelves(const std::vector<Size>& sizes, int textureWidth, int padding);

}  // namespace art
