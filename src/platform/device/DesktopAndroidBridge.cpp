/*
 * Imitates the few Java classes the game uses, so that its Android calls work on a desktop. Each
 * object is just an id mapped to a class name; calls look the name up and match it with the member
 * and arguments. A matching vibrator call goes to the gamepad rumble, and whatever does not match
 * is logged once and answered with null.
 */
#include "platform/device/DesktopAndroidBridge.h"

#include "platform/app/Log.h"

namespace platform {

namespace {

constexpr std::string_view kActivityField = "currentActivity";
constexpr std::string_view kSetVibratorMethod = "setVibrator";

bool IsObjectOrNull(const JavaValue& value) {
    return std::holds_alternative<JavaObject>(value) || std::holds_alternative<std::nullptr_t>(value);
}

}  // namespace

JavaObject DesktopAndroidBridge::DoNewObject(std::string_view className, const JavaArguments& arguments) {
    // IsKnownClass has already warned, so the caller only returns null; the warning further down
    // is for a known class used wrongly.
    if (!IsKnownClass(className)) return {};
    if (className == kVibratorToolClass && arguments.empty()) return MakeObject(kVibratorToolClass);
    WarnOnce("android: unknown constructor '" + std::string(className) + JavaSignature(arguments) + "'");
    return {};
}

JavaObject DesktopAndroidBridge::DoGetStaticObjectField(std::string_view className,
                                                        std::string_view fieldName) {
    if (!IsKnownClass(className)) return {};
    if (className == kPlayerClass && fieldName == kActivityField) {
        // Created at the first read and kept, so later reads give the same id.
        if (!activity_) activity_ = MakeObject(kPlayerClass);
        return activity_;
    }
    WarnOnce("android: unknown static field '" + std::string(className) + "." + std::string(fieldName) + "'");
    return {};
}

JavaValue DesktopAndroidBridge::DoCallMethod(JavaObject object, std::string_view methodName,
                                             const JavaArguments& arguments) {
    std::string_view className = ClassOf(object);
    if (className.empty()) {
        WarnOnce("android: '" + std::string(methodName) + "' called on " +
                 (object ? "an unknown object" : "a null object"));
        return nullptr;
    }
    // The size test must precede the indexing, and the type test the std::get below. A strength of
    // 40 plays, while 0.5 is a double and falls through to the warning as "setVibrator(Object,
    // double)".
    if (className == kVibratorToolClass && methodName == kSetVibratorMethod && arguments.size() == 2 &&
        IsObjectOrNull(arguments[0]) && std::holds_alternative<int64_t>(arguments[1])) {
        rumble_.Play(std::get<int64_t>(arguments[1]));
        return nullptr;
    }
    WarnOnce("android: unknown method '" + std::string(className) + "." + std::string(methodName) +
             JavaSignature(arguments) + "'");
    return nullptr;
}

void DesktopAndroidBridge::DoReleaseObject(JavaObject object) {
    // The activity belongs to the player class's static field, not to whoever read it.
    if (object != activity_) objectClasses_.erase(object.id);
}

// Ids start at 1, as 0 means null. The map keeps only a view of `className`, so callers must pass
// text that outlives the bridge, as the class constants do.
JavaObject DesktopAndroidBridge::MakeObject(std::string_view className) {
    JavaObject object{++lastObjectId_};
    objectClasses_.emplace(object.id, className);
    return object;
}

std::string_view DesktopAndroidBridge::ClassOf(JavaObject object) const {
    auto found = objectClasses_.find(object.id);
    return found == objectClasses_.end() ? std::string_view() : found->second;
}

bool DesktopAndroidBridge::IsKnownClass(std::string_view className) {
    if (className == kVibratorToolClass || className == kPlayerClass) return true;
    WarnOnce("android: unknown class '" + std::string(className) + "'");
    return false;
}

// The whole text is the key, so the same method called with other argument types warns again.
void DesktopAndroidBridge::WarnOnce(std::string text) {
    if (warned_.insert(text).second) Log::Warning(text);
}

}  // namespace platform
