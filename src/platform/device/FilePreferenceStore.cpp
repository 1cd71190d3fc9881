/*
 * Fills a map from the file once, at construction, and answers reads from the map alone. Each
 * change goes to the map first and then rewrites the whole file from it, so a later successful
 * save also carries changes that an earlier one failed to store. Load decides through keepFile_
 * whether this run may write the file at all.
 */
#include "platform/device/FilePreferenceStore.h"

#include "platform/app/Log.h"
#include "platform/app/RegularFile.h"
#include "platform/device/DurableFile.h"

#include <utility>

namespace platform {

namespace {

std::string Quoted(const std::filesystem::path& path) {
    std::string quoted = "'";
    quoted += path.string();
    quoted += '\'';
    return quoted;
}

}  // namespace

FilePreferenceStore::FilePreferenceStore(std::filesystem::path path) : path_(std::move(path)) { Load(); }

std::optional<int32_t> FilePreferenceStore::Read(std::string_view key) const {
    return FindValue(values_, key);
}

void FilePreferenceStore::Write(std::string_view key, int32_t value) {
    values_.insert_or_assign(std::string(key), value);
    Save();
}

void FilePreferenceStore::Erase(std::string_view key) {
    // Erasing an absent key changes nothing, so the file is not rewritten.
    if (EraseValue(values_, key)) Save();
}

void FilePreferenceStore::Load() {
    std::string content;
    std::string error;
    switch (ReadRegularFile(path_, kMaxBytes, content, error)) {
    case FileRead::Missing:
        // A missing file is no fault: keepFile_ stays true and the first write creates it.
        return;
    case FileRead::Failed:
        Log::Warning("preferences: " + error + "; keeping the preferences in memory for this run");
        // The file may hold good values that could not be read, so saving must not replace it.
        keepFile_ = false;
        return;
    case FileRead::Read:
        break;
    }
    std::string fault;
    if (auto values = ParsePreferenceValues(content, fault)) {
        values_ = std::move(*values);
        return;
    }
    if (auto aside = SetFileAside(path_, kDamagedSuffix, error)) {
        Log::Warning("preferences: " + Quoted(path_) + " is damaged (" + fault + "); set aside as " +
                     Quoted(*aside) + ", starting from defaults");
        // The damaged file has moved away, so keepFile_ stays true and the next save can use the
        // path.
        return;
    }
    Log::Warning("preferences: " + Quoted(path_) + " is damaged (" + fault +
                 ") and could not be set aside (" + error +
                 "); starting from defaults and keeping the preferences in memory for this run");
    keepFile_ = false;
}

void FilePreferenceStore::Save() {
    if (!keepFile_) return;
    std::string error;
    if (ReplaceFileDurably(path_, FormatPreferenceValues(values_), error)) {
        writeFailing_ = false;
        return;
    }
    // One warning per run of failures, not one per write.
    if (!writeFailing_)
        Log::Warning("preferences: cannot save " + Quoted(path_) + " (" + error +
                     "); keeping the changes in memory");
    writeFailing_ = true;
}

}  // namespace platform
