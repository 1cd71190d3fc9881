/*
 * Computes the pixels of a round white dot with a soft edge and hands them to a new texture.
 */
#include "platform/render/ParticleTexture.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace platform {

std::unique_ptr<Texture> MakeSoftDotTexture(int size) {
    size = std::max(size, 2);
    // Every byte starts at 255; the loop rewrites alpha alone, so faded pixels stay white.
    std::vector<uint8_t> pixels(static_cast<size_t>(size) * static_cast<size_t>(size) * 4, 255);
    const float half = static_cast<float>(size) * 0.5f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Distance from the centre, measured at the pixel's centre, 1 at the edge of the circle.
            float dx = (static_cast<float>(x) + 0.5f - half) / half;
            float dy = (static_cast<float>(y) + 0.5f - half) / half;
            // At size 2 each pixel centre is 0.5 off on both axes, so fade is 0.5 and alpha 128.
            // Corners beyond the circle are held at 0.
            float fade = std::max(0.0f, 1 - (dx * dx + dy * dy));
            size_t at = (static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)) * 4 + 3;
            pixels[at] = static_cast<uint8_t>(fade * 255 + 0.5f);
        }
    }
    return std::make_unique<Texture>("Particle Dot", size, size, std::move(pixels));
}

}  // namespace platform
