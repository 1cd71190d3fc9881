/*
 * Writes straight to a file descriptor without a buffer of its own. Write returns nothing, so
 * callers learn of a failure from ok or Close, which report the first one kept since Open.
 */
#include "platform/app/OutputFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

namespace {

std::string Failure(std::string_view what, const std::filesystem::path& path) {
    // Reads errno, so it must be called right after the system call that failed.
    return std::string(what) + " '" + path.string() + "': " + std::strerror(errno);
}

}  // namespace

OutputFile::~OutputFile() {
    if (fd_ >= 0) ::close(fd_);
}

bool OutputFile::Open(const std::filesystem::path& path, std::string& error) {
    if (fd_ >= 0) ::close(fd_);
    path_ = path;
    failure_.clear();
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        error = Failure("cannot write", path);
        return false;
    }
    return true;
}

void OutputFile::Write(std::string_view text) {
    if (fd_ < 0 || !failure_.empty()) return;
    while (!text.empty()) {
        // The kernel may take only part of the text: if 4 of 10 bytes are written, the loop goes
        // on with the other 6.
        ssize_t written = ::write(fd_, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            failure_ = Failure("cannot write", path_);
            return;
        }
        text.remove_prefix(static_cast<size_t>(written));
    }
}

bool OutputFile::ok(std::string& error) const {
    if (failure_.empty()) return true;
    error = failure_;
    return false;
}

bool OutputFile::Close(std::string& error) {
    // The descriptor is closed even after a failed write, but that earlier failure stays the one
    // reported.
    if (fd_ >= 0 && ::close(fd_) != 0 && failure_.empty()) failure_ = Failure("cannot close", path_);
    fd_ = -1;
    return ok(error);
}

bool WriteWholeFile(const std::filesystem::path& path, std::string_view content, std::string& error) {
    OutputFile file;
    if (!file.Open(path, error)) return false;
    file.Write(content);
    // Also reports a failure from the Write above.
    return file.Close(error);
}

}  // namespace platform
