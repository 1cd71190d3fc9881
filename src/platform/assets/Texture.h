#pragma once
// An image held in memory: RGBA, 8 bits a channel, straight alpha, rows stored from the top of the image
// down, so pixel (0, 0) is the top-left one.

#include "platform/assets/Asset.h"
#include "platform/assets/AssetPath.h"
#include "platform/math/Math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Texture : public Asset {
public:
    // `pixels` holds width * height * 4 bytes.
    Texture(std::string name, int width, int height, std::vector<uint8_t> pixels);

    // Twice the side of the largest texture the game ships; a larger image would take a gigabyte.
    static constexpr int MaxSide = 4096;

    // Decodes the PNG file at `relative` below the asset root, named after the file without its extension.
    // Null, with `error` set, when the path leaves the root, the file is missing or is not a PNG image, or a side
    // is longer than MaxSide.
    static std::unique_ptr<Texture> LoadPng(const AssetRoot& root, std::string_view relative, std::string& error);

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    // The colour of the pixel in column x and row y, channels from 0 to 1.
    Color GetPixel(int x, int y) const;

private:
    int width_;
    int height_;
    std::vector<uint8_t> pixels_;
};

}  // namespace platform
