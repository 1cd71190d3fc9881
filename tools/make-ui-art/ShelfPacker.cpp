/*
 * Sorts the rectangles by height, then gives each the first shelf with room or opens a new one
 * below the last. Shelves never grow: the sort makes the first rectangle on a shelf its tallest.
 */
#include "ShelfPacker.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>

namespace art {

Packing PackOnShelves(const std::vector<Size>& sizes, int textureWidth, int padding, KeptCorner kept) {
    // Sorting indices lets the placements be returned in the caller's order; the stable sort keeps
    // equal heights in that order too.
    std::vector<size_t> order(sizes.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return sizes[a].height > sizes[b].height; });

    Packing packing{textureWidth, 0, std::vector<Placement>(sizes.size())};
    struct Shelf {
        int y, height, x;  // x: where the next rectangle would go
    };
    std::vector<Shelf> shelves;
    int used = padding;  // the top of the next new shelf
    for (size_t index : order) {
        const Size& size = sizes[index];
        if (size.width + 2 * padding > textureWidth) throw std::invalid_argument("a sprite is wider than the texture");
        auto fits = [&](const Shelf& shelf) {
            return size.height <= shelf.height && shelf.x + size.width + padding <= textureWidth;
        };
        auto shelf = std::find_if(shelves.begin(), shelves.end(), fits);
        if (shelf == shelves.end()) {
            // Beside the kept corner, or below it where the rectangle has no room beside it.
            int y = used;
            // With a corner kept to (982, 350), width 2048 and padding 2, a rectangle 1070 wide
            // would end at 2056, so its shelf starts at y 352.
            if (y < kept.bottom && kept.right + padding + size.width + padding > textureWidth) y = kept.bottom + padding;
            shelves.push_back({y, size.height, y < kept.bottom ? kept.right + padding : padding});
            shelf = shelves.end() - 1;
            used = y + size.height + padding;
        }
        packing.placements[index] = {shelf->x, shelf->y};
        shelf->x += size.width + padding;
    }
    used = std::max(used, kept.bottom);
    // For example, 1025 used rows give a height of 2048.
    packing.height = 1;
    while (packing.height < used) packing.height *= 2;
    return packing;
}

}  // namespace art
