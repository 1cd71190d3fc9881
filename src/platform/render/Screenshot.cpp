#include "platform/render/Screenshot.h"

#include "platform/app/OutputFile.h"

#include <stb/stb_image_write.h>

#include <string>

namespace platform {

bool WritePng(const std::filesystem::path& file, int width, int height, const std::vector<uint8_t>& rgba,
              std::string& error) {
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        error = "no pixels to write";
        return false;
    }
    // Encoded in memory, so that the file's writes and its close are checked like any other output's.
    std::string png;
    auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
    };
    if (!stbi_write_png_to_func(append, &png, width, height, 4, rgba.data(), width * 4)) {
        error = "cannot encode the image '" + file.string() + "'";
        return false;
    }
    return WriteWholeFile(file, png, error);
}

}  // namespace platform
