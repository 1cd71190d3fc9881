#pragma once
// Reads outside files whole, with a bound on their size. Only regular files are opened: a folder, a FIFO or a
// device in place of a file is refused at once instead of blocking the run or filling the memory.

#include <cstddef>
#include <filesystem>
#include <string>

namespace platform {

enum class FileRead { Read, Missing, Failed };

// The file's content into `content`; Missing when there is no such file, Failed with `error` naming the file
// and the cause when it cannot be read, is not a regular file, or holds more than `maxBytes`.
FileRead ReadRegularFile(const std::filesystem::path& path, size_t maxBytes, std::string& content, std::string& error);

// "12 MB", "640 KB", "300 bytes": a size for a message.
std::string ByteCount(size_t bytes);

}  // namespace platform
