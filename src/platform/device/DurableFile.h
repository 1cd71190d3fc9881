#pragma once
// File operations for state that must survive a crash, a kill or a power cut. Errors name the path that
// failed.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Replaces the file with `content` through a temporary file beside it, so that at every moment the file holds
// either its old or its new content in full; returns once the new content is on the device.
bool ReplaceFileDurably(const std::filesystem::path& path, std::string_view content, std::string& error);

// Renames the file to the first free "<path><suffix>1", "<path><suffix>2", ... beside it, never over an
// existing file; the new path, or none with `error` set.
std::optional<std::filesystem::path> SetFileAside(const std::filesystem::path& path, std::string_view suffix,
                                                  std::string& error);

// Appends `text` at the end of the file, creating it if needed.
bool AppendToFile(const std::filesystem::path& path, std::string_view text, std::string& error);

}  // namespace platform
