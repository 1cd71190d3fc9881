#pragma once
// Writes pixels to a PNG file.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace platform {

// `rgba` holds width * height * 4 bytes, rows from the top down. False, with `error` set, when the file
// cannot be written.
bool WritePng(const std::filesystem::path& file, int width, int height, const std::vector<uint8_t>& rgba,
              std::string& error);

}  // namespace platform
