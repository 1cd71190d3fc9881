#pragma once
// Where the running game finds its device services. The application installs the desktop ones at start-up,
// tests install memory and recording ones; with nothing installed, preferences live in memory and reports and
// bridge calls do nothing, so game code never meets a missing service.

#include "platform/device/AnalyticsReporter.h"
#include "platform/device/AndroidBridge.h"
#include "platform/device/PreferenceStore.h"

namespace platform {

struct DeviceServices {
    PreferenceStore* preferences = nullptr;
    AnalyticsReporter* analytics = nullptr;
    AndroidBridge* android = nullptr;
};

class Device {
public:
    static PreferenceStore& preferences();
    static AnalyticsReporter& analytics();
    static AndroidBridge& android();
};

// Installs services for as long as it lives, then puts back the ones it replaced. A service left null keeps
// the one installed before. The services must outlive the installer.
class ScopedDevice {
public:
    explicit ScopedDevice(DeviceServices services);
    ~ScopedDevice();
    ScopedDevice(const ScopedDevice&) = delete;
    ScopedDevice& operator=(const ScopedDevice&) = delete;

private:
    DeviceServices replaced_;
};

}  // namespace platform
