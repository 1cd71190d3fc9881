/*
 * Tries the data folder once, at construction, and picks both backends together: either both write
 * files in that folder or neither does. The choice then holds for the object's life.
 */
#include "platform/device/DesktopDevice.h"

#include "platform/app/Log.h"
#include "platform/device/DataDirectory.h"
#include "platform/device/FileAnalyticsReporter.h"
#include "platform/device/FilePreferenceStore.h"
#include "platform/device/MemoryPreferenceStore.h"

namespace platform {

DesktopDevice::DesktopDevice(const std::filesystem::path& dataFolder) {
    std::string error;
    if (auto folder = DataDirectory::Resolve(dataFolder, error)) {
        preferences_ = std::make_unique<FilePreferenceStore>(*folder / DataDirectory::kPreferencesFile);
        analytics_ = std::make_unique<FileAnalyticsReporter>(*folder / DataDirectory::kAnalyticsFile);
        // Leaves before the fallback below, which runs only when no folder was resolved.
        return;
    }
    Log::Warning(error + "; preferences are kept in memory and analytics are dropped in this run");
    preferences_ = std::make_unique<MemoryPreferenceStore>();
    analytics_ = std::make_unique<NullAnalyticsReporter>();
}

}  // namespace platform
