/*
 * Checks the bridge through which the game makes Java calls, in a desktop version that imitates
 * the few classes it needs and a recording version that logs each call. Most tests follow one
 * haptic pulse: create a tool, fetch the activity, call setVibrator with both, release the tool.
 * Objects are plain ids, so the tests look closely at when ids are equal, dropped or reused.
 * Failures come back as null plus a warning, which is why the log is checked beside the results.
 * The last tests cover the text form of Java values and the mapping from strength to rumble.
 */
#include "platform/app/Log.h"
#include "platform/device/DesktopAndroidBridge.h"
#include "platform/device/RecordingAndroidBridge.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace platform {
namespace {

constexpr std::string_view kVibratorTool = "com.qrn.vibrate.VibratorTool";

// What the game does for one haptic pulse.
void Vibrate(AndroidBridge& bridge, int64_t strength) {
    JavaObject tool = bridge.NewObject(kVibratorTool);
    JavaObject activity = bridge.GetStaticObjectField(kPlayerClass, "currentActivity");
    bridge.CallMethod(tool, "setVibrator", {activity, strength});
    // Only the tool is released. The activity is fetched anew for each pulse and left alone, so it
    // is the one object the desktop bridge still holds afterwards.
    bridge.ReleaseObject(tool);
}

TEST(DesktopAndroidBridge, TheVibratorToolAndTheActivityExistAndSetVibratorReturnsNormally) {
    LogCapture log;
    DesktopAndroidBridge bridge;
    JavaObject tool = bridge.NewObject(kVibratorTool);
    JavaObject activity = bridge.GetStaticObjectField(kPlayerClass, "currentActivity");
    EXPECT_TRUE(tool);
    EXPECT_TRUE(activity);
    EXPECT_NE(tool, activity);
    // The activity is a single shared object with a steady id, while each NewObject gives a new
    // one.
    EXPECT_EQ(activity, bridge.GetStaticObjectField(kPlayerClass, "currentActivity"));
    EXPECT_NE(tool, bridge.NewObject(kVibratorTool));

    // Null is the normal result of a void method but also what a failed call gives. The check of
    // the log below tells them apart, since an "unknown method" warning would not start with the
    // rumble text.
    EXPECT_EQ(JavaValue(nullptr), bridge.CallMethod(tool, "setVibrator", {activity, int64_t{5}}));
    EXPECT_EQ(JavaValue(nullptr), bridge.CallMethod(tool, "setVibrator", {activity, int64_t{10}}));
    // Without a controller nothing is said; only a controller subsystem that cannot start warns, once.
    for (const LogLine& line : log.lines())
        EXPECT_EQ(0u, line.text.rfind("rumble: cannot start", 0)) << line.text;
    // Whether the controller subsystem starts depends on the machine, so no line or one line is
    // accepted, but not one for each pulse.
    EXPECT_LE(log.lines().size(), 1u);
}

TEST(DesktopAndroidBridge, HoldsNothingForReleasedObjectsAndKeepsTheActivity) {
    LogCapture log;
    DesktopAndroidBridge bridge;
    // A long run vibrates thousands of times; the bridge must not keep a record of each tool.
    for (int pulse = 0; pulse < 1000; ++pulse) Vibrate(bridge, 5);
    // The one object left is the activity; all 1000 tools are gone.
    EXPECT_EQ(1u, bridge.liveObjectCount());

    JavaObject activity = bridge.GetStaticObjectField(kPlayerClass, "currentActivity");
    // Releasing the shared activity has no effect: the next lookup returns the same id.
    bridge.ReleaseObject(activity);
    EXPECT_EQ(activity, bridge.GetStaticObjectField(kPlayerClass, "currentActivity"));

    // A released object is unknown from then on, and a new one never takes its id.
    JavaObject tool = bridge.NewObject(kVibratorTool);
    bridge.ReleaseObject(tool);
    // If the id were reused, the stale handle in the next call would reach the new tool instead of
    // being reported.
    EXPECT_NE(tool, bridge.NewObject(kVibratorTool));
    EXPECT_EQ(JavaValue(nullptr), bridge.CallMethod(tool, "setVibrator", {activity, int64_t{5}}));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "android: 'setVibrator' called on an unknown object"));
}

TEST(DesktopAndroidBridge, StartsTheGameControllersOnlyForTheFirstPulse) {
    LogCapture log;
    DesktopAndroidBridge bridge;
    // Strength 0 maps to an empty pulse, so there is no reason to start the controllers.
    Vibrate(bridge, 0);
    EXPECT_FALSE(bridge.rumble().started());
    Vibrate(bridge, 5);
    // Both outcomes are valid, depending on the machine. After a failed start, a further pulse
    // must not repeat the warning.
    if (!bridge.rumble().started()) {
        ASSERT_EQ(1u, log.lines().size());
        EXPECT_EQ(0u, log.lines()[0].text.rfind("rumble: cannot start", 0)) << log.lines()[0].text;
        Vibrate(bridge, 5);
        EXPECT_EQ(1u, log.lines().size());
    } else {
        EXPECT_TRUE(log.lines().empty());
    }
}

TEST(DesktopAndroidBridge, UnknownNamesWarnOnceEachAndGiveNull) {
    LogCapture log;
    DesktopAndroidBridge bridge;
    JavaObject tool = bridge.NewObject(kVibratorTool);
    JavaObject activity = bridge.GetStaticObjectField(kPlayerClass, "currentActivity");
    // Wrapping each call in a function that returns a JavaValue lets object creation, field lookup
    // and method calls share one table.
    struct BadCall {
        std::function<JavaValue()> call;
        std::string warning;
    };
    // Methods and constructors are matched by name and argument types together, so a known name
    // with a wrong type is as unknown as a misspelt one. The warning spells out the signature that
    // was looked for.
    const std::vector<BadCall> calls = {
        {[&] { return JavaValue(bridge.NewObject("com.example.Missing")); },
         "android: unknown class 'com.example.Missing'"},
        {[&] { return JavaValue(bridge.GetStaticObjectField("com.example.Missing", "currentActivity")); },
         "android: unknown class 'com.example.Missing'"},
        {[&] { return JavaValue(bridge.NewObject(kVibratorTool, {int64_t{1}})); },
         "android: unknown constructor 'com.qrn.vibrate.VibratorTool(long)'"},
        {[&] { return JavaValue(bridge.GetStaticObjectField(kPlayerClass, "currentActivty")); },
         "android: unknown static field 'com.qrn.player.GamePlayer.currentActivty'"},
        {[&] { return bridge.CallMethod(tool, "vibrate", {int64_t{5}}); },
         "android: unknown method 'com.qrn.vibrate.VibratorTool.vibrate(long)'"},
        {[&] {
             return bridge.CallMethod(tool, "setVibrator", {activity, std::string("5")});
         },
         "android: unknown method 'com.qrn.vibrate.VibratorTool.setVibrator(Object, String)'"},
        {[&] {
             return bridge.CallMethod(tool, "setVibrator", {activity, 0.5});
         },
         "android: unknown method 'com.qrn.vibrate.VibratorTool.setVibrator(Object, double)'"},
        {[&] {
             // The method and its arguments are right but the receiver is the activity: the lookup
             // goes by the receiver's class.
             return bridge.CallMethod(activity, "setVibrator", {activity, int64_t{5}});
         },
         "android: unknown method 'com.qrn.player.GamePlayer.setVibrator(Object, long)'"},
        {[&] {
             return bridge.CallMethod(JavaObject{}, "setVibrator", {activity, int64_t{5}});
         },
         "android: 'setVibrator' called on a null object"},
        {[&] {
             // 999 is an id this bridge has not handed out, which is reported differently from the
             // null object above.
             return bridge.CallMethod(JavaObject{999}, "setVibrator", {activity, int64_t{5}});
         },
         "android: 'setVibrator' called on an unknown object"},
    };
    // The second pass repeats each mistake and must find the count still at one.
    for (int pass = 0; pass < 2; ++pass) {
        for (const BadCall& bad : calls) {
            SCOPED_TRACE(bad.warning);
            JavaValue result = bad.call();
            // Null takes two forms here: CallMethod gives a null value, while the calls that
            // return an object give an empty JavaObject, wrapped by the table's functions.
            EXPECT_TRUE(result == JavaValue(nullptr) || result == JavaValue(JavaObject{}));
            EXPECT_EQ(1u, log.Count(bad.warning));
            EXPECT_TRUE(log.Contains(LogLevel::Warning, bad.warning));
        }
    }
    // Ten calls leave nine lines. None of them gets as far as a pulse, so no rumble warning can
    // mix in.
    EXPECT_EQ(calls.size() - 1, log.lines().size());  // the unknown class is one name
}

TEST(RecordingAndroidBridge, RecordsTheExactCallSequence) {
    RecordingAndroidBridge bridge;
    Vibrate(bridge, 5);
    Vibrate(bridge, 10);
    using Kind = AndroidCall::Kind;
    const std::string tool(kVibratorTool);
    const std::string player(kPlayerClass);
    // Each call that returns an object takes the next id, even for the same activity, which is 2
    // in the first pulse and 4 in the second; the desktop bridge would repeat it. Method calls and
    // releases carry only the target's id, so their class name is empty.
    std::vector<AndroidCall> expected = {
        {Kind::NewObject, tool, "", {}, {}, JavaObject{1}},
        {Kind::GetStaticObjectField, player, "currentActivity", {}, {}, JavaObject{2}},
        {Kind::CallMethod, "", "setVibrator", JavaObject{1}, {JavaObject{2}, int64_t{5}}, nullptr},
        {Kind::ReleaseObject, "", "", JavaObject{1}, {}, nullptr},
        {Kind::NewObject, tool, "", {}, {}, JavaObject{3}},
        {Kind::GetStaticObjectField, player, "currentActivity", {}, {}, JavaObject{4}},
        {Kind::CallMethod, "", "setVibrator", JavaObject{3}, {JavaObject{4}, int64_t{10}}, nullptr},
        {Kind::ReleaseObject, "", "", JavaObject{3}, {}, nullptr},
    };
    EXPECT_EQ(expected, bridge.calls());
    EXPECT_EQ("CallMethod object#1.setVibrator(object#2, 5) -> null", DescribeAndroidCall(bridge.calls()[2]));
    EXPECT_EQ("ReleaseObject object#1", DescribeAndroidCall(bridge.calls()[3]));
}

TEST(AndroidBridge, ABackendThatThrowsGivesNullAndAWarning) {
    // Only the protected Do functions are replaced. The public calls come from the base class, so
    // it is the base that must catch the exception, log it and return null.
    class Throwing final : public AndroidBridge {
    protected:
        JavaObject DoNewObject(std::string_view, const JavaArguments&) override {
            throw std::runtime_error("no VM");
        }
        JavaObject DoGetStaticObjectField(std::string_view, std::string_view) override {
            throw std::runtime_error("no VM");
        }
        JavaValue DoCallMethod(JavaObject, std::string_view, const JavaArguments&) override {
            throw std::runtime_error("no VM");
        }
    };
    LogCapture log;
    Throwing bridge;
    EXPECT_FALSE(bridge.NewObject(kVibratorTool));
    EXPECT_FALSE(bridge.GetStaticObjectField(kPlayerClass, "currentActivity"));
    EXPECT_EQ(JavaValue(nullptr), bridge.CallMethod(JavaObject{1}, "setVibrator", {nullptr, int64_t{5}}));
    ASSERT_EQ(3u, log.lines().size());
    // The warning joins the name of the method with the exception's own text.
    EXPECT_EQ("android: setVibrator failed: no VM", log.lines()[2].text);
}

TEST(JavaValues, DescribeThemselvesForTracesAndSignatures) {
    // One argument of each kind the bridge is given in these tests, with quotes inside the string
    // to show that they are escaped in the description. In a signature, null and a real object
    // both count as Object.
    JavaArguments arguments = {nullptr, true, int64_t{-3}, 0.5, std::string("say \"hi\""), JavaObject{7}};
    EXPECT_EQ("null, true, -3, 0.5, \"say \\\"hi\\\"\", object#7", DescribeJavaArguments(arguments));
    EXPECT_EQ("(Object, boolean, long, double, String, Object)", JavaSignature(arguments));
    EXPECT_EQ("()", JavaSignature({}));
}

TEST(RumblePulse, FollowsTheStrengthUpToFullAndNothingAtZeroOrBelow) {
    struct Case {
        int64_t strength;
        RumblePulse pulse;
    };
    // The motors follow strength * 65535 / 10, rounded down: 1 gives 6553 and 5 gives 32767. The
    // expected lengths fit 40 + 8 * strength milliseconds: 48, 80 and 120. From 10 up nothing
    // grows, and the two int64_t limits would overflow if the strength were multiplied before it
    // is bounded.
    const std::vector<Case> cases = {
        {std::numeric_limits<int64_t>::min(), {}},
        {-3, {}},
        {0, {}},
        {1, {6553, 6553, 48}},
        {5, {32767, 32767, 80}},
        {10, {65535, 65535, 120}},
        {11, {65535, 65535, 120}},
        {std::numeric_limits<int64_t>::max(), {65535, 65535, 120}},
    };
    for (const Case& c : cases) {
        RumblePulse pulse = RumblePulseFor(c.strength);
        EXPECT_EQ(c.pulse, pulse) << c.strength << ": " << pulse.lowFrequency << " " << pulse.highFrequency
                                  << " " << pulse.milliseconds;
    }
}

}  // namespace
}  // namespace platform
