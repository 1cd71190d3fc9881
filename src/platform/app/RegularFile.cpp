/*
 * Opens the file, checks its kind and size through the descriptor, then reads it in blocks up to
 * the limit. Failures after opening are noted in result rather than returned at once, so that each
 * path reaches the single close at the end.
 */
#include "platform/app/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

namespace {

std::string Failure(std::string_view what, const std::filesystem::path& path, const std::string& cause) {
    return std::string(what) + " '" + path.string() + "': " + cause;
}

}  // namespace

std::string ByteCount(size_t bytes) {
    // Only exact multiples use the larger unit, so no size is rounded: 2048 gives "2 KB", 1536
    // gives "1536 bytes".
    if (bytes >= (size_t{1} << 20) && bytes % (size_t{1} << 20) == 0) return std::to_string(bytes >> 20) + " MB";
    if (bytes >= (size_t{1} << 10) && bytes % (size_t{1} << 10) == 0) return std::to_string(bytes >> 10) + " KB";
    return std::to_string(bytes) + " bytes";
}

FileRead ReadRegularFile(const std::filesystem::path& path, size_t maxBytes, std::string& content, std::string& error) {
    // Non-blocking, so that opening a FIFO returns at once; the descriptor is checked before any read.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        // A missing file leaves both content and error as they were, so the caller can treat it as
        // optional.
        if (errno == ENOENT) return FileRead::Missing;
        error = Failure("cannot open", path, std::strerror(errno));
        return FileRead::Failed;
    }
    struct stat status {};
    FileRead result = FileRead::Read;
    // Asking the descriptor and not the path makes sure that the file checked is the one read.
    if (::fstat(fd, &status) != 0) {
        error = Failure("cannot look at", path, std::strerror(errno));
        result = FileRead::Failed;
    } else if (!S_ISREG(status.st_mode)) {
        error = Failure("cannot read", path, S_ISDIR(status.st_mode) ? "it is a folder" : "it is not a regular file");
        result = FileRead::Failed;
    } else if (static_cast<uint64_t>(status.st_size) > maxBytes) {
        error = Failure("cannot read", path, "it holds more than " + ByteCount(maxBytes));
        result = FileRead::Failed;
    }
    content.clear();
    char buffer[65536];
    // Skipped entirely when a check above has failed; a read of zero bytes marks the end of the
    // file.
    while (result == FileRead::Read) {
        ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count == 0) break;
        if (count < 0) {
            if (errno == EINTR) continue;
            error = Failure("cannot read", path, std::strerror(errno));
            result = FileRead::Failed;
        } else if (content.size() + static_cast<size_t>(count) > maxBytes) {
            // The file grew after it was looked at.
            error = Failure("cannot read", path, "it holds more than " + ByteCount(maxBytes));
            // Checked before appending, so content never holds more than maxBytes.
            result = FileRead::Failed;
        } else {
            content.append(buffer, static_cast<size_t>(count));
        }
    }
    ::close(fd);
    // Drops what was read before a failure, so the caller never gets part of a file.
    if (result != FileRead::Read) content.clear();
    return result;
}

}  // namespace platform
