#pragma once
// The bridge to the Android build's Java classes: create an object of a class by name, read a static object
// field of a class, call a method on an object. Every call is traced and returns normally; a call that cannot
// be made gives null.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

// The game's Android activity class; its static field "currentActivity" holds the running activity.
inline constexpr std::string_view kPlayerClass = "com.qrn.player.GamePlayer";

// A Java object held through the bridge; id 0 is null.
struct JavaObject {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(JavaObject, JavaObject) = default;
};

using JavaValue = std::variant<std::nullptr_t, bool, int64_t, double, std::string, JavaObject>;
using JavaArguments = std::vector<JavaValue>;

// How values read in traces and warnings: null, true, 5, 0.5, "text", object#3; a list joined by ", ".
std::string DescribeJavaValue(const JavaValue& value);
std::string DescribeJavaArguments(const JavaArguments& arguments);
// The Java parameter types of a list of arguments: "(Object, long)"; null reads as Object.
std::string JavaSignature(const JavaArguments& arguments);

class AndroidBridge {
public:
    virtual ~AndroidBridge() = default;

    JavaObject NewObject(std::string_view className, const JavaArguments& arguments = {});
    JavaObject GetStaticObjectField(std::string_view className, std::string_view fieldName);
    JavaValue CallMethod(JavaObject object, std::string_view methodName, const JavaArguments& arguments = {});
    // Lets go of an object the caller made with NewObject and no longer needs, so that the bridge holds nothing
    // for it. Null and unknown objects are ignored. It is bookkeeping, not a call into Java, so it is not traced.
    void ReleaseObject(JavaObject object);

protected:
    virtual JavaObject DoNewObject(std::string_view className, const JavaArguments& arguments) = 0;
    virtual JavaObject DoGetStaticObjectField(std::string_view className, std::string_view fieldName) = 0;
    virtual JavaValue DoCallMethod(JavaObject object, std::string_view methodName,
                                   const JavaArguments& arguments) = 0;
    virtual void DoReleaseObject(JavaObject) {}
};

// Answers every call with null: what the game talks to when no bridge is installed.
class NullAndroidBridge final : public AndroidBridge {
protected:
    JavaObject DoNewObject(std::string_view, const JavaArguments&) override { return {}; }
    JavaObject DoGetStaticObjectField(std::string_view, std::string_view) override { return {}; }
    JavaValue DoCallMethod(JavaObject, std::string_view, const JavaArguments&) override { return nullptr; }
};

}  // namespace platform
