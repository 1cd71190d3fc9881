/*
 * Keeps one process-wide set of raw service pointers, which the accessors look up afresh on every
 * call and ScopedDevice swaps in and out.
 */
#include "platform/device/Device.h"

#include "platform/device/MemoryPreferenceStore.h"

namespace platform {

namespace {

DeviceServices& Installed() {
    static DeviceServices installed;
    return installed;
}

// Each service and fallback pair has its own static, kept once built, so preferences written with
// nothing installed can be read back later.
template <typename Service, typename Fallback> Service& InstalledOr(Service* installed) {
    static Fallback fallback;
    return installed ? *installed : fallback;
}

}  // namespace

PreferenceStore& Device::preferences() {
    return InstalledOr<PreferenceStore, MemoryPreferenceStore>(Installed().preferences);
}

AnalyticsReporter& Device::analytics() {
    return InstalledOr<AnalyticsReporter, NullAnalyticsReporter>(Installed().analytics);
}

AndroidBridge& Device::android() {
    return InstalledOr<AndroidBridge, NullAndroidBridge>(Installed().android);
}

// The old set is copied before any pointer changes. Nested installers must end in reverse order,
// or a stale set comes back.
ScopedDevice::ScopedDevice(DeviceServices services) : replaced_(Installed()) {
    DeviceServices& installed = Installed();
    if (services.preferences) installed.preferences = services.preferences;
    if (services.analytics) installed.analytics = services.analytics;
    if (services.android) installed.android = services.android;
}

ScopedDevice::~ScopedDevice() { Installed() = replaced_; }

}  // namespace platform
