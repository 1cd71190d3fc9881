#pragma once
// The desktop's device services: the preference store and the analytics file in the data folder, and the
// desktop Android bridge. Install them with `ScopedDevice device(desktop.services());`.

#include "platform/device/DesktopAndroidBridge.h"
#include "platform/device/Device.h"

#include <filesystem>
#include <memory>

namespace platform {

class DesktopDevice {
public:
    // `dataFolder` as given, or the user's data folder when empty (see DataDirectory). When the folder cannot
    // be made, a warning says so and preferences live in memory, analytics are dropped.
    explicit DesktopDevice(const std::filesystem::path& dataFolder);

    DeviceServices services() { return {preferences_.get(), analytics_.get(), &android_}; }

private:
    std::unique_ptr<PreferenceStore> preferences_;
    std::unique_ptr<AnalyticsReporter> analytics_;
    DesktopAndroidBridge android_;
};

}  // namespace platform
