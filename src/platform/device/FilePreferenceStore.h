#pragma once
// The desktop preference store: one JSON file, rewritten durably on every change, so that a crash or a kill
// at any moment leaves either the old or the new values. A damaged file is set aside (never overwritten) and
// the store starts empty; when the file cannot be kept, the values live in memory for the rest of the run.

#include "platform/device/PreferenceStore.h"
#include "platform/device/PreferenceValues.h"

#include <filesystem>

namespace platform {

class FilePreferenceStore final : public PreferenceStore {
public:
    // Suffix of a damaged file set aside: "prefs.json" becomes "prefs.json.damaged-1", then "-2", ...
    static constexpr std::string_view kDamagedSuffix = ".damaged-";
    // A few hundred keys fill a few kilobytes; a larger file is not ours.
    static constexpr size_t kMaxBytes = size_t{1} << 20;

    explicit FilePreferenceStore(std::filesystem::path path);

    const std::filesystem::path& path() const { return path_; }

protected:
    std::optional<int32_t> Read(std::string_view key) const override;
    void Write(std::string_view key, int32_t value) override;
    void Erase(std::string_view key) override;

private:
    std::filesystem::path path_;
    PreferenceValues values_;
    bool keepFile_ =
        true;  // false when the file on disk must not be replaced (it could not be read or moved)
    bool writeFailing_ = false;  // the last write failed and was reported

    void Load();
    void Save();
};

}  // namespace platform
