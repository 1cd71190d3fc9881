#pragma once
// The Android bridge on the desktop. It knows two classes:
// - "com.qrn.vibrate.VibratorTool": the no-argument constructor, and "setVibrator"(activity, long strength),
//   which plays a gamepad rumble for the strength (see RumblePulseFor) and otherwise does nothing;
// - kPlayerClass: its static field "currentActivity" answers with a placeholder activity object.
// Anything else warns once per name and gives null.

#include "platform/device/AndroidBridge.h"
#include "platform/device/GamepadRumble.h"

#include <set>
#include <unordered_map>

namespace platform {

class DesktopAndroidBridge final : public AndroidBridge {
public:
    static constexpr std::string_view kVibratorToolClass = "com.qrn.vibrate.VibratorTool";

    const GamepadRumble& rumble() const { return rumble_; }
    // The objects the bridge holds now, the activity included once it has been read.
    size_t liveObjectCount() const { return objectClasses_.size(); }

protected:
    JavaObject DoNewObject(std::string_view className, const JavaArguments& arguments) override;
    JavaObject DoGetStaticObjectField(std::string_view className, std::string_view fieldName) override;
    JavaValue DoCallMethod(JavaObject object, std::string_view methodName,
                           const JavaArguments& arguments) override;
    void DoReleaseObject(JavaObject object) override;

private:
    // The class of each live object by id. Ids are never reused, so a released object stays unknown.
    std::unordered_map<uint64_t, std::string_view> objectClasses_;
    uint64_t lastObjectId_ = 0;
    JavaObject activity_;
    std::set<std::string, std::less<>> warned_;
    GamepadRumble rumble_;

    JavaObject MakeObject(std::string_view className);
    std::string_view ClassOf(JavaObject object) const;  // empty for null or unknown objects
    bool IsKnownClass(std::string_view className);      // warns about an unknown one
    void WarnOnce(std::string text);
};

}  // namespace platform
