#pragma once
// The Android bridge on the desktop. It knows two classes:
// - "com.qrn.vibrate.VibratorTool": the no-argument constructor, and "setVibrator"(activity, long strength),
//   which plays a gamepad rumble for the strength (see RumblePulseFor) and otherwise does nothing;
// - kPlayerClass: its static field "currentActivity" answers with a placeholder activity object.
// Anything else warns once per name and gives null.

#include "platform/device/AndroidBridge.h"
#include "platform/device/GamepadRumble.h"

#include <set>

namespace platform {

class DesktopAndroidBridge final : public AndroidBridge {
public:
    static constexpr std::string_view kVibratorToolClass = "com.qrn.vibrate.VibratorTool";

    const GamepadRumble& rumble() const { return rumble_; }

protected:
    JavaObject DoNewObject(std::string_view className, const JavaArguments& arguments) override;
    JavaObject DoGetStaticObjectField(std::string_view className, std::string_view fieldName) override;
    JavaValue DoCallMethod(JavaObject object, std::string_view methodName,
                           const JavaArguments& arguments) override;

private:
    // The class of the object with id i + 1. Objects are never released: the game makes a few per run.
    std::vector<std::string_view> objectClasses_;
    JavaObject activity_;
    std::set<std::string, std::less<>> warned_;
    GamepadRumble rumble_;

    JavaObject MakeObject(std::string_view className);
    std::string_view ClassOf(JavaObject object) const;  // empty for null or unknown objects
    bool IsKnownClass(std::string_view className);      // warns about an unknown one
    void WarnOnce(std::string text);
};

}  // namespace platform
