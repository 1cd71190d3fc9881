/*
 * Wraps each bridge call so that a failing backend cannot disturb the game and the trace shows
 * what was asked and answered. The public methods run the backend's Do method inside Guarded,
 * which turns an exception into a warning and a null result. They then trace the arguments and
 * result as text and return the result. The Describe functions and JavaSignature produce that text
 * and the parameter lists used in warnings.
 */
#include "platform/device/AndroidBridge.h"

#include "platform/app/Log.h"
#include "platform/app/Trace.h"

#include <nlohmann/json.hpp>

#include <exception>

namespace platform {

namespace {

// Merges several lambdas into one visitor with an overload for each alternative of JavaValue. An
// alternative added to the variant needs a handler in every visit below, or the code does not
// compile.
template <typename... Handlers> struct Overloaded : Handlers... { using Handlers::operator()...; };
// Spelled out for compilers without deduction for aggregates.
template <typename... Handlers> Overloaded(Handlers...) -> Overloaded<Handlers...>;

// An empty `text` marks the first argument. That works because neither describer returns an empty
// string: even an empty Java string is described as two quotes.
std::string JoinedBy(const JavaArguments& arguments, std::string (*describe)(const JavaValue&)) {
    std::string text;
    for (const JavaValue& argument : arguments) {
        if (!text.empty()) text += ", ";
        text += describe(argument);
    }
    return text;
}

// Null has no type of its own, so it reads as Object, the same as a real object.
std::string JavaType(const JavaValue& value) {
    return std::visit(Overloaded{
                          [](std::nullptr_t) { return std::string("Object"); },
                          [](bool) { return std::string("boolean"); },
                          [](int64_t) { return std::string("long"); },
                          [](double) { return std::string("double"); },
                          [](const std::string&) { return std::string("String"); },
                          [](JavaObject) { return std::string("Object"); },
                      },
                      value);
}

// A backend that throws must not take the calling game code with it: the call gives null.
template <typename Result, typename Call> Result Guarded(std::string_view what, Call call) {
    try {
        return call();
    } catch (const std::exception& error) {
        Log::Warning("android: " + std::string(what) + " failed: " + error.what());
        return Result{};
    }
}

}  // namespace

// JSON output keeps the types apart: the double 2 reads as 2.0 and the integer as 2, while text is
// quoted and escaped.
std::string DescribeJavaValue(const JavaValue& value) {
    return std::visit(Overloaded{
                          [](std::nullptr_t) { return std::string("null"); },
                          [](bool flag) { return std::string(flag ? "true" : "false"); },
                          [](int64_t number) { return std::to_string(number); },
                          [](double number) { return nlohmann::json(number).dump(); },
                          [](const std::string& text) {
                              // By default dump throws on invalid UTF-8. The public methods
                              // describe values outside Guarded, so that exception would reach the
                              // game; replacing the bad bytes avoids it.
                              return nlohmann::json(text).dump(-1, ' ', false,
                                                               nlohmann::json::error_handler_t::replace);
                          },
                          [](JavaObject object) {
                              return object ? "object#" + std::to_string(object.id) : std::string("null");
                          },
                      },
                      value);
}

std::string DescribeJavaArguments(const JavaArguments& arguments) {
    return JoinedBy(arguments, DescribeJavaValue);
}

std::string JavaSignature(const JavaArguments& arguments) {
    std::string signature = "(";
    signature += JoinedBy(arguments, JavaType);
    signature += ')';
    return signature;
}

// The trace follows the call because it includes the result; a failed constructor is therefore
// still traced, with null, after its warning.
JavaObject AndroidBridge::NewObject(std::string_view className, const JavaArguments& arguments) {
    JavaObject object = Guarded<JavaObject>("new " + std::string(className),
                                            [&] { return DoNewObject(className, arguments); });
    Trace::Call("android", "NewObject",
                {{"class", std::string(className)},
                 {"arguments", DescribeJavaArguments(arguments)},
                 {"result", DescribeJavaValue(object)}});
    return object;
}

JavaObject AndroidBridge::GetStaticObjectField(std::string_view className, std::string_view fieldName) {
    JavaObject object = Guarded<JavaObject>(std::string(className) + "." + std::string(fieldName),
                                            [&] { return DoGetStaticObjectField(className, fieldName); });
    Trace::Call("android", "GetStaticObjectField",
                {{"class", std::string(className)},
                 {"field", std::string(fieldName)},
                 {"result", DescribeJavaValue(object)}});
    return object;
}

// A null `object` is not stopped here but passed on, so the backend decides how to answer it.
JavaValue AndroidBridge::CallMethod(JavaObject object, std::string_view methodName,
                                    const JavaArguments& arguments) {
    JavaValue result = Guarded<JavaValue>(std::string(methodName),
                                          [&] { return DoCallMethod(object, methodName, arguments); });
    Trace::Call("android", "CallMethod",
                {{"object", DescribeJavaValue(object)},
                 {"method", std::string(methodName)},
                 {"arguments", DescribeJavaArguments(arguments)},
                 {"result", DescribeJavaValue(result)}});
    return result;
}

void AndroidBridge::ReleaseObject(JavaObject object) {
    if (!object) return;
    // Guarded has to return something, so the lambda gives a nullptr that nobody uses. A throwing
    // backend ends in a warning here as well.
    Guarded<std::nullptr_t>("release " + DescribeJavaValue(object), [&] {
        DoReleaseObject(object);
        return nullptr;
    });
}

}  // namespace platform
