/*
 * Loads PNG files into RGBA pixels in memory and reads single pixels back. LoadPng checks path,
 * signature and size in turn before it decodes, and each failure returns null with a message; the
 * constructor and GetPixel throw instead.
 */
#include "platform/assets/Texture.h"

#include <stb/stb_image.h>

#include <filesystem>
#include <stdexcept>

namespace platform {

Texture::Texture(std::string name, int width, int height, std::vector<uint8_t> pixels)
    : width_(width), height_(height), pixels_(std::move(pixels)) {
    // The signs are tested first, since a negative side would turn into a huge size_t. The casts
    // keep the product from overflowing int.
    if (width <= 0 || height <= 0 || pixels_.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
        throw std::invalid_argument("a texture needs width * height * 4 bytes of pixels");
    SetName(std::move(name));
}

std::unique_ptr<Texture> Texture::LoadPng(const AssetRoot& root, std::string_view relative, std::string& error) {
    auto file = root.Resolve(relative, error);
    if (!file) return nullptr;
    auto bytes = ReadTextFile(*file, error);
    if (!bytes) {
        error = "cannot read the image '" + std::string(relative) + "': " + error;
        return nullptr;
    }
    static constexpr std::string_view Signature = "\x89PNG\r\n\x1a\n";
    if (!bytes->starts_with(Signature)) {
        error = "the image '" + std::string(relative) + "' is not a PNG file";
        return nullptr;
    }
    int width = 0, height = 0, channels = 0;
    // The header gives the size: a small file can stand for an image of gigabytes.
    if (stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(bytes->data()), static_cast<int>(bytes->size()), &width,
                              &height, &channels) &&
        (width > MaxSide || height > MaxSide)) {
        error = "the image '" + std::string(relative) + "' is " + std::to_string(width) + " x " +
                std::to_string(height) + " pixels; a side may have at most " + std::to_string(MaxSide);
        return nullptr;
    }
    // The final 4 asks for RGBA whatever the file holds; `channels` receives the file's own count,
    // so sizes are computed with 4.
    stbi_uc* decoded = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes->data()),
                                             static_cast<int>(bytes->size()), &width, &height, &channels, 4);
    if (!decoded) {
        error = "the image '" + std::string(relative) + "' does not decode: " + stbi_failure_reason();
        return nullptr;
    }
    // The pixels are copied so that the decoder's buffer can be freed at once.
    std::vector<uint8_t> pixels(decoded, decoded + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    stbi_image_free(decoded);
    return std::make_unique<Texture>(std::filesystem::path(relative).stem().string(), width, height, std::move(pixels));
}

Color Texture::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) throw std::out_of_range("the pixel is outside the texture");
    // In a texture 10 wide, pixel (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
    const uint8_t* p = &pixels_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

}  // namespace platform
