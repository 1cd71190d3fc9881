#include "ShelfPacker.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>

namespace art {

Packing PackOnShelves(const std::vector<Size>& sizes, int textureWidth, int padding) {
    std::vector<size_t> order(sizes.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return sizes[a].height > sizes[b].height; });

    Packing packing{textureWidth, 0, std::vector<Placement>(sizes.size())};
    int x = padding, y = padding, shelfHeight = 0;
    for (size_t index : order) {
        const Size& size = sizes[index];
        if (size.width + 2 * padding > textureWidth) throw std::invalid_argument("a sprite is wider than the texture");
        if (x + size.width + padding > textureWidth) {
            y += shelfHeight + padding;
            x = padding;
            shelfHeight = 0;
        }
        packing.placements[index] = {x, y};
        x += size.width + padding;
        shelfHeight = std::max(shelfHeight, size.height);
    }
    int used = y + shelfHeight + padding;
    packing.height = 1;
    while (packing.height < used) packing.height *= 2;
    return packing;
}

}  // namespace art
