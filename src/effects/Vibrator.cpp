#include "effects/Vibrator.h"

#include "core/Settings.h"
#include "platform/device/Device.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>

namespace game {

namespace {

constexpr std::string_view kVibratorToolClass = "com.qrn.vibrate.VibratorTool";

// The tenfold intensity in single precision, toward zero: 0.25 gives 2, 0.7 gives 7 (in double precision
// 0.7f × 10 would fall just short and give 6). Out of range it saturates and NaN gives 0, so that no
// intensity makes the conversion undefined.
int64_t Strength(float intensity) {
    const float tenfold = intensity * 10.0f;
    constexpr float limit = 0x1p63f;  // 2^63, one past the largest 64-bit integer
    if (std::isnan(tenfold)) return 0;
    if (tenfold >= limit) return std::numeric_limits<int64_t>::max();
    if (tenfold <= -limit) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(tenfold);
}

}  // namespace

void Vibrator::SetVibrator(float Intensity) {
    // With haptics switched off nothing reaches the plug-in.
    if (!Settings::IsOn(Settings::Switch::Haptics)) return;
    platform::AndroidBridge& android = platform::Device::android();
    const platform::JavaObject tool = android.NewObject(kVibratorToolClass);
    const platform::JavaObject activity =
        android.GetStaticObjectField(platform::kPlayerClass, "currentActivity");
    android.CallMethod(tool, "setVibrator", {activity, Strength(Intensity)});
    android.ReleaseObject(tool);
}

}  // namespace game
