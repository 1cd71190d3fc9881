/*
 * Logs bridge calls instead of running Java: each one appends an AndroidCall, in call order, and
 * returns at once. New objects and static fields are answered with a handle from NextObject,
 * method calls with null. DescribeAndroidCall turns a record into one line of text.
 */
#include "platform/device/RecordingAndroidBridge.h"

#include <ostream>

namespace platform {

std::string DescribeAndroidCall(const AndroidCall& call) {
    std::string target;
    switch (call.kind) {
    case AndroidCall::Kind::NewObject:
        target = "NewObject " + call.className;
        break;
    case AndroidCall::Kind::GetStaticObjectField:
        target = "GetStaticObjectField " + call.className + "." + call.member;
        break;
    case AndroidCall::Kind::CallMethod:
        target = "CallMethod " + DescribeJavaValue(call.object) + "." + call.member;
        break;
    case AndroidCall::Kind::ReleaseObject:
        // A release has neither arguments nor a result, so it skips the `(arguments) -> result`
        // ending that the other kinds share.
        return "ReleaseObject " + DescribeJavaValue(call.object);
    }
    return target + "(" + DescribeJavaArguments(call.arguments) + ") -> " + DescribeJavaValue(call.result);
}

// GoogleTest finds a PrintTo in the type's own namespace and uses it to show the value in failure
// messages.
void PrintTo(const AndroidCall& call, std::ostream* out) { *out << DescribeAndroidCall(call); }

JavaObject RecordingAndroidBridge::DoNewObject(std::string_view className, const JavaArguments& arguments) {
    // Drawn once and used twice, so the recorded result equals the handle the caller gets and
    // later calls on that object can be matched to it.
    JavaObject object = NextObject();
    calls_.push_back({AndroidCall::Kind::NewObject, std::string(className), {}, {}, arguments, object});
    return object;
}

JavaObject RecordingAndroidBridge::DoGetStaticObjectField(std::string_view className,
                                                          std::string_view fieldName) {
    JavaObject object = NextObject();
    calls_.push_back({AndroidCall::Kind::GetStaticObjectField,
                      std::string(className),
                      std::string(fieldName),
                      {},
                      {},
                      object});
    return object;
}

JavaValue RecordingAndroidBridge::DoCallMethod(JavaObject object, std::string_view methodName,
                                               const JavaArguments& arguments) {
    calls_.push_back(
        {AndroidCall::Kind::CallMethod, {}, std::string(methodName), object, arguments, nullptr});
    return nullptr;
}

void RecordingAndroidBridge::DoReleaseObject(JavaObject object) {
    calls_.push_back({AndroidCall::Kind::ReleaseObject, {}, {}, object, {}, nullptr});
}

}  // namespace platform
