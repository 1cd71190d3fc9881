/*
 * Turns relative asset paths into file paths below the root and reads files whole. ResourceFile
 * adds the folder and extension and leaves the remaining checks to Resolve; failures come back as
 * none with a text in error.
 */
#include "platform/assets/AssetPath.h"

#include "platform/app/RegularFile.h"

#include <algorithm>

namespace platform {

namespace fs = std::filesystem;

AssetRoot::AssetRoot(fs::path root) : root_(std::move(root)) {}

std::optional<fs::path> AssetRoot::Resolve(std::string_view relative, std::string& error) const {
    fs::path requested(relative);
    if (relative.empty() || requested.is_absolute() || requested.has_root_name()) {
        error = "the path '" + std::string(relative) + "' is not a relative asset path";
        return std::nullopt;
    }
    for (const fs::path& step : requested) {
        if (step == "..") {
            error = "the path '" + std::string(relative) + "' leaves the asset root";
            return std::nullopt;
        }
    }
    // Links may still lead elsewhere: compare the real locations.
    std::error_code ec;
    fs::path root = fs::weakly_canonical(root_, ec);
    fs::path file = fs::weakly_canonical(root_ / requested, ec);
    // Compares whole steps, not characters: with the root /a/b, the file /a/bc/x differs at the
    // second name and is refused. The file lies below the root only if all the root's steps
    // matched.
    auto [rootEnd, fileIt] = std::mismatch(root.begin(), root.end(), file.begin(), file.end());
    if (ec || rootEnd != root.end()) {
        error = "the path '" + std::string(relative) + "' leaves the asset root";
        return std::nullopt;
    }
    return root_ / requested;
}

std::optional<fs::path> AssetRoot::ResourceFile(std::string_view resourcePath, std::string& error) const {
    // Checked before the prefix goes on, because "/x" would otherwise become "Resources//x.json"
    // and pass as relative.
    if (resourcePath.empty() || resourcePath.front() == '/' || fs::path(resourcePath).has_root_name()) {
        error = "the path '" + std::string(resourcePath) + "' is not a relative asset path";
        return std::nullopt;
    }
    return Resolve("Resources/" + std::string(resourcePath) + ".json", error);
}

std::optional<std::string> ReadTextFile(const fs::path& file, std::string& error) {
    std::string content;
    switch (ReadRegularFile(file, kMaxAssetFileBytes, content, error)) {
    case FileRead::Read:
        return content;
    // Only a missing file gets its text here; other failures keep what ReadRegularFile left in
    // error.
    case FileRead::Missing:
        error = "cannot read '" + file.string() + "': there is no such file";
        return std::nullopt;
    case FileRead::Failed:
        break;
    }
    return std::nullopt;
}

}  // namespace platform
