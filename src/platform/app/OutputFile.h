#pragma once
// A file the run writes as it goes (a trace, a recording, a summary, an image). Every write reaches the kernel
// at once, so that a kill loses nothing written, and every write and the close are checked: the first failure
// is kept, with the file's path and the cause, for the run to report.

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Creates or empties the file; false, with `error` set, when it cannot be opened for writing.
    bool Open(const std::filesystem::path& path, std::string& error);
    bool isOpen() const { return fd_ >= 0; }
    const std::filesystem::path& path() const { return path_; }

    // Writes the whole of `text`; a failure is kept and later writes are dropped.
    void Write(std::string_view text);
    // False, with `error` set to the first failure, once a write has failed.
    bool ok(std::string& error) const;
    // Closes the file; false, with `error` set, when a write or the close failed.
    bool Close(std::string& error);

private:
    int fd_ = -1;
    std::filesystem::path path_;
    std::string failure_;
};

// Writes `content` as the whole of the file at `path`, every write and the close checked.
bool WriteWholeFile(const std::filesystem::path& path, std::string_view content, std::string& error);

}  // namespace platform
