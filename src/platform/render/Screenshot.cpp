#include "platform/render/Screenshot.h"

#include <stb/stb_image_write.h>

namespace platform {

bool WritePng(const std::filesystem::path& file, int width, int height, const std::vector<uint8_t>& rgba,
              std::string& error) {
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        error = "no pixels to write";
        return false;
    }
    if (!stbi_write_png(file.string().c_str(), width, height, 4, rgba.data(), width * 4)) {
        error = "cannot write the image '" + file.string() + "'";
        return false;
    }
    return true;
}

}  // namespace platform
