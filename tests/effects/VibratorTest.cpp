/*
 * Checks what Vibrator::SetVibrator sends across the Android bridge, with no phone involved. A
 * ScopedDevice puts a test bridge in place for the length of a scope. One bridge records the
 * calls, which are compared whole and in order for a table of intensities; the other throws from
 * each call it overrides, to show that failures are logged and do not reach the caller.
 */
#include "effects/Vibrator.h"
#include "platform/app/Log.h"
#include "platform/device/Device.h"
#include "platform/device/RecordingAndroidBridge.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace game {
namespace {

using platform::AndroidCall;
using platform::JavaArguments;
using platform::JavaObject;
using platform::JavaValue;

// An intensity as the caller passes it and the 64-bit number that must arrive in Java. Values out
// of range end at the type's limits: 1e30 times ten is far beyond the 9.2e18 that int64_t holds.
struct Pulse {
    float intensity;
    int64_t strength;
};

// The tenfold intensity in single precision, toward zero. 0.7 and 0.9 tell single from double precision
// (0.7f × 10 is 6.9999999 in double); -0.25 tells truncation from rounding down.
const std::vector<Pulse> pulses = {
    {0.5f, 5}, {1.0f, 10}, {0.25f, 2}, {0.05f, 0}, {0.7f, 7}, {0.9f, 9}, {-0.25f, -2},
    // No intensity makes the conversion undefined.
    {std::numeric_limits<float>::quiet_NaN(), 0},
    {1e30f, std::numeric_limits<int64_t>::max()},
    {-1e30f, std::numeric_limits<int64_t>::min()},
};

TEST(Vibrator, MakesTheToolReadsTheActivityThenCallsSetVibratorWithThem) {
    for (const Pulse& pulse : pulses) {
        SCOPED_TRACE(pulse.intensity);
        platform::RecordingAndroidBridge android;
        platform::ScopedDevice device({.android = &android});

        Vibrator::SetVibrator(pulse.intensity);

        // Fatal on a mismatch, because the lines below index into the list.
        ASSERT_EQ(android.calls().size(), 4u);
        // The recording bridge answers each creation and field read with a new object.
        const JavaObject tool = std::get<JavaObject>(android.calls()[0].result);
        const JavaObject activity = std::get<JavaObject>(android.calls()[1].result);
        // With two distinct objects, a mix-up of the call's target and its argument cannot go
        // unnoticed.
        ASSERT_NE(tool, activity);
        using Kind = AndroidCall::Kind;
        const std::string player(platform::kPlayerClass);
        const JavaArguments setVibrator = {activity, pulse.strength};
        // The tool is released last, after the call that uses it; the activity gets no release.
        const std::vector<AndroidCall> expected = {
            {Kind::NewObject, "com.qrn.vibrate.VibratorTool", "", {}, {}, tool},
            {Kind::GetStaticObjectField, player, "currentActivity", {}, {}, activity},
            {Kind::CallMethod, "", "setVibrator", tool, setVibrator, nullptr},
            {Kind::ReleaseObject, "", "", tool, {}, nullptr},
        };
        EXPECT_EQ(android.calls(), expected);
    }
}

// A plug-in that is missing or broken: every call into it fails.
class FailingAndroidBridge final : public platform::AndroidBridge {
public:
    int attempts = 0;

protected:
    JavaObject DoNewObject(std::string_view, const JavaArguments&) override { return Fail(); }
    JavaObject DoGetStaticObjectField(std::string_view, std::string_view) override { return Fail(); }
    JavaValue DoCallMethod(JavaObject, std::string_view, const JavaArguments&) override { return Fail(); }

private:
    // Counts before it throws, so failed tries are included. It never returns; the return type
    // only lets the overrides be written as return statements.
    JavaObject Fail() {
        ++attempts;
        throw std::runtime_error("java.lang.ClassNotFoundException");
    }
};

TEST(Vibrator, AFailingPlugInLeavesTheCallerToCarryOn) {
    platform::LogCapture log;
    FailingAndroidBridge android;
    platform::ScopedDevice device({.android = &android});
    EXPECT_NO_THROW(Vibrator::SetVibrator(0.5f));
    // Creation, field read and method call make three tries, with one log line for each failure.
    EXPECT_EQ(android.attempts, 3) << "each step is still tried";
    EXPECT_EQ(log.lines().size(), 3u);
}

}  // namespace
}  // namespace game
