#pragma once
// Paths of asset files. Every asset path is relative to the asset root and never leaves it: absolute paths,
// ".." steps and links that lead outside the root are refused.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class AssetRoot {
public:
    explicit AssetRoot(std::filesystem::path root);

    const std::filesystem::path& path() const { return root_; }

    // The file `relative` below the root; none, with `error` set, when the path would leave the root.
    std::optional<std::filesystem::path> Resolve(std::string_view relative, std::string& error) const;
    // The file of the resource at `resourcePath` ("Characters/Stretcher" -> Resources/Characters/Stretcher.json).
    std::optional<std::filesystem::path> ResourceFile(std::string_view resourcePath, std::string& error) const;

private:
    std::filesystem::path root_;
};

// The largest asset file read: far above any template, texture or font the game ships.
inline constexpr size_t kMaxAssetFileBytes = size_t{64} << 20;

// Reads a whole regular file of at most kMaxAssetFileBytes; none, with `error` naming the file and the cause,
// when it cannot be read.
std::optional<std::string> ReadTextFile(const std::filesystem::path& file, std::string& error);

}  // namespace platform
