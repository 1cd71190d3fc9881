#pragma once
// An Android bridge for tests: records every call with its arguments and what it answered. Each created
// object and each static field read is a new object; methods answer null.

#include "platform/device/AndroidBridge.h"

#include <iosfwd>

namespace platform {

struct AndroidCall {
    enum class Kind { NewObject, GetStaticObjectField, CallMethod, ReleaseObject };
    Kind kind;
    std::string className;  // NewObject, GetStaticObjectField
    std::string member;     // the field or method name
    JavaObject object;      // CallMethod: the object called; ReleaseObject: the object let go
    JavaArguments arguments;
    JavaValue result;
    friend bool operator==(const AndroidCall&, const AndroidCall&) = default;
};

// "CallMethod object#1.setVibrator(object#2, 5) -> null", for test failure messages.
std::string DescribeAndroidCall(const AndroidCall& call);
void PrintTo(const AndroidCall& call, std::ostream* out);

class RecordingAndroidBridge final : public AndroidBridge {
public:
    const std::vector<AndroidCall>& calls() const { return calls_; }

protected:
    JavaObject DoNewObject(std::string_view className, const JavaArguments& arguments) override;
    JavaObject DoGetStaticObjectField(std::string_view className, std::string_view fieldName) override;
    JavaValue DoCallMethod(JavaObject object, std::string_view methodName,
                           const JavaArguments& arguments) override;
    void DoReleaseObject(JavaObject object) override;

private:
    std::vector<AndroidCall> calls_;
    uint64_t lastObjectId_ = 0;

    JavaObject NextObject() { return JavaObject{++lastObjectId_}; }
};

}  // namespace platform
