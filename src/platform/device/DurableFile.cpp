/*
 * Writes, renames and appends files through POSIX calls. Replacing a file follows a fixed order:
 * fill and sync a temporary file, rename it over the target, then sync the folder. Setting a file
 * aside ends with the same folder sync, while appending neither syncs nor uses a temporary file. A
 * failed step ends the operation and fills in the error text.
 */
#include "platform/device/DurableFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

namespace {

// Reads errno, so it must run before another system call can change it.
std::string Failure(std::string_view what, const std::filesystem::path& path) {
    return std::string(what) + " '" + path.string() + "': " + std::strerror(errno);
}

// Closes the descriptor when it goes out of scope; Close() reports the error of an explicit close.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Forgets the descriptor before closing it, so the destructor cannot close the same number
    // again, by then perhaps reused for another file.
    bool Close() {
        int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

// write() may take only part of the text: if 4 of 10 bytes go out, the next round sends the other
// 6. EINTR means a signal came before anything was written, so the same bytes are tried again.
bool WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        text.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

// A rename is durable only once the folder that holds the names is synced.
bool SyncFolderOf(const std::filesystem::path& path, std::string& error) {
    std::filesystem::path folder = path.parent_path();
    // A bare name such as `prefs.json` has no parent path; its folder is the current one.
    if (folder.empty()) folder = ".";
    FileDescriptor descriptor(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!descriptor.valid() || ::fsync(descriptor.get()) != 0) {
        error = Failure("cannot sync the folder", folder);
        return false;
    }
    return true;
}

}  // namespace

bool ReplaceFileDurably(const std::filesystem::path& path, std::string_view content, std::string& error) {
    std::filesystem::path temporary = path;
    temporary += ".tmp";
    FileDescriptor descriptor(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (!descriptor.valid()) {
        error = Failure("cannot create", temporary);
        return false;
    }
    // The sync comes before the rename, otherwise a power cut could leave the final name on a file
    // whose data never reached the disk. The result of Close counts too, because some file systems
    // report write errors only there.
    if (!WriteAll(descriptor.get(), content) || ::fsync(descriptor.get()) != 0 || !descriptor.Close()) {
        error = Failure("cannot write", temporary);
        ::unlink(temporary.c_str());
        return false;
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        // Built before unlink, which could overwrite errno.
        error = Failure("cannot rename '" + temporary.string() + "' to", path);
        ::unlink(temporary.c_str());
        return false;
    }
    return SyncFolderOf(path, error);
}

std::optional<std::filesystem::path> SetFileAside(const std::filesystem::path& path, std::string_view suffix,
                                                  std::string& error) {
    // A bound on the search, so that a folder full of set-aside files cannot keep the game from starting.
    constexpr int kMaxAttempts = 10000;
    for (int number = 1; number <= kMaxAttempts; ++number) {
        std::filesystem::path aside = path;
        aside += std::string(suffix) + std::to_string(number);
        struct stat existing {};
        // lstat does not follow links, so even a dangling link counts as a taken name.
        if (::lstat(aside.c_str(), &existing) == 0) continue;
        // Only ENOENT shows that the name is free; another error, such as denied access, leaves
        // that unknown.
        if (errno != ENOENT) {
            error = Failure("cannot look at", aside);
            return std::nullopt;
        }
        if (::rename(path.c_str(), aside.c_str()) != 0) {
            error = Failure("cannot rename '" + path.string() + "' to", aside);
            return std::nullopt;
        }
        if (!SyncFolderOf(path, error)) return std::nullopt;
        return aside;
    }
    error = "no free name '" + path.string() + std::string(suffix) +
            "N' up to N = " + std::to_string(kMaxAttempts);
    return std::nullopt;
}

bool AppendToFile(const std::filesystem::path& path, std::string_view text, std::string& error) {
    FileDescriptor descriptor(::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644));
    if (!descriptor.valid() || !WriteAll(descriptor.get(), text) || !descriptor.Close()) {
        error = Failure("cannot append to", path);
        return false;
    }
    return true;
}

}  // namespace platform
