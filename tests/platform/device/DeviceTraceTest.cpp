// Every call that leaves the process appears in the run's trace.

#include "platform/app/Trace.h"
#include "platform/device/DesktopAndroidBridge.h"
#include "platform/device/FileAnalyticsReporter.h"
#include "platform/device/FilePreferenceStore.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>

namespace platform {
namespace {

using testing::TempFolder;

// Holds the trace open for a block. The calls under test belong inside that block and the reading
// of the file after it, when the destructor has closed the trace.
class OpenTrace {
public:
    explicit OpenTrace(const std::filesystem::path& path) {
        std::string error;
        // The error text is dropped; a test learns of a failure through opened().
        opened_ = Trace::Open(path.string(), error);
    }
    ~OpenTrace() {
        // Close wants somewhere to put an error, but a destructor has no result to pass it on
        // with.
        std::string ignored;
        Trace::Close(ignored);
    }
    bool opened() const { return opened_; }

private:
    bool opened_;
};

// Returns the lines of kind "call" in file order and skips other kinds. A line that is not JSON
// makes parse throw, which fails the test, so this also checks that the trace is one JSON value
// per line.
std::vector<nlohmann::json> CallLines(const std::filesystem::path& path) {
    std::vector<nlohmann::json> calls;
    std::istringstream in(testing::ReadBytes(path));
    for (std::string text; std::getline(in, text);) {
        auto line = nlohmann::json::parse(text);
        if (line["kind"] == "call") calls.push_back(line);
    }
    return calls;
}

TEST(DeviceTrace, PreferenceWritesReportsAndBridgeCallsAreTracedAsJsonLines) {
    TempFolder folder;
    auto tracePath = folder / "run.jsonl";
    {
        OpenTrace trace(tracePath);
        ASSERT_TRUE(trace.opened());
        FilePreferenceStore store(folder / "prefs.json");
        FileAnalyticsReporter analytics(folder / "analytics.jsonl");
        DesktopAndroidBridge bridge;
        store.SetInt("LEVELID", 2);
        // A read leaves no line in the trace: eight calls are made in this block, and seven are
        // expected below.
        store.GetInt("LEVELID", 1);
        analytics.LevelStarted("2");
        analytics.LevelFinished(true, 250, "2");
        // Objects are numbered as they are handed out, so the tool is object#1 and the activity
        // object#2. The CallMethod line refers to them by these numbers.
        JavaObject tool = bridge.NewObject("com.qrn.vibrate.VibratorTool");
        JavaObject activity = bridge.GetStaticObjectField(kPlayerClass, "currentActivity");
        bridge.CallMethod(tool, "setVibrator", {activity, int64_t{5}});
        store.DeleteKey("LEVELID");
    }
    auto calls = CallLines(tracePath);
    ASSERT_EQ(7u, calls.size());
    // The arguments are compared as a whole, so an extra or absent field fails as well; the order
    // of the fields does not matter.
    auto is = [](const nlohmann::json& line, const char* service, const char* call,
                 const nlohmann::json& args) {
        return line["service"] == service && line["call"] == call && line["args"] == args;
    };
    EXPECT_TRUE(is(calls[0], "preferences", "SetInt", {{"key", "LEVELID"}, {"value", 2}})) << calls[0];
    EXPECT_TRUE(is(calls[1], "analytics", "LevelStarted", {{"level", "2"}})) << calls[1];
    EXPECT_TRUE(
        is(calls[2], "analytics", "LevelFinished", {{"completed", true}, {"score", 250}, {"level", "2"}}))
        << calls[2];
    EXPECT_TRUE(is(calls[3], "android", "NewObject",
                   {{"class", "com.qrn.vibrate.VibratorTool"}, {"arguments", ""}, {"result", "object#1"}}))
        << calls[3];
    EXPECT_TRUE(
        is(calls[4], "android", "GetStaticObjectField",
           {{"class", "com.qrn.player.GamePlayer"}, {"field", "currentActivity"}, {"result", "object#2"}}))
        << calls[4];
    // The arguments of a bridge call are joined into one string: the activity becomes object#2 and
    // the integer 5 follows after a comma.
    EXPECT_TRUE(is(calls[5], "android", "CallMethod",
                   {{"object", "object#1"},
                    {"method", "setVibrator"},
                    {"arguments", "object#2, 5"},
                    {"result", "null"}}))
        << calls[5];
    EXPECT_TRUE(is(calls[6], "preferences", "DeleteKey", {{"key", "LEVELID"}})) << calls[6];
}

}  // namespace
}  // namespace platform
