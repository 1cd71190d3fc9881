/*
 * Checks how lines written to the static Log reach a LogCapture, which collects them from its
 * construction to the end of its scope, and a listener callback, which hears them from AddListener
 * until its id is removed. The tests talk to Log without creating any object for it, so they put
 * back what they change: listeners are removed and the echo is turned on again.
 */
#include "platform/app/Log.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(Log, ACaptureSeesInformationAndWarningLinesInOrder) {
    LogCapture capture;
    Log::Info("Level started");
    Log::Warning("Damaged preferences set aside");
    Log::Write(LogLevel::Info, "Level started");

    EXPECT_EQ((std::vector<LogLine>{{LogLevel::Info, "Level started"},
                                    {LogLevel::Warning, "Damaged preferences set aside"},
                                    {LogLevel::Info, "Level started"}}),
              capture.lines());
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "Damaged preferences set aside"));
    EXPECT_FALSE(capture.Contains(LogLevel::Info, "Damaged preferences set aside"));
    EXPECT_EQ(2u, capture.Count("Level started"));
    capture.Clear();
    EXPECT_TRUE(capture.lines().empty());
}

TEST(Log, CapturesSeeOnlyWhatIsWrittenWhileTheyLive) {
    Log::Info("before");
    LogCapture outer;
    {
        LogCapture inner;
        Log::Info("both");
        // The line goes to both live captures; the inner one does not take it away from the outer.
        EXPECT_EQ(1u, inner.lines().size());
    }
    Log::Info("outer only");
    EXPECT_EQ(2u, outer.lines().size());
    EXPECT_EQ(0u, outer.Count("before"));
}

TEST(Log, ListenersHearLinesEvenWithoutTheStandardErrorEcho) {
    Log::SetEchoToStandardError(false);
    std::vector<std::string> heard;
    int id = Log::AddListener([&](const LogLine& line) { heard.push_back(line.text); });
    testing::internal::CaptureStderr();
    Log::Warning("quiet");
    std::string echoed = testing::internal::GetCapturedStderr();
    // Turned back on before the second stderr capture starts, so the two captured texts show the
    // setting off and then on.
    Log::SetEchoToStandardError(true);
    testing::internal::CaptureStderr();
    Log::Warning("loud");
    std::string echoedAgain = testing::internal::GetCapturedStderr();
    Log::RemoveListener(id);
    Log::Info("after removal");

    EXPECT_EQ((std::vector<std::string>{"quiet", "loud"}), heard);
    EXPECT_EQ("", echoed);
    EXPECT_EQ("warning: loud\n", echoedAgain);
}

TEST(Log, AListenerMayRemoveItselfWhileItIsCalled) {
    int calls = 0;
    // Declared before the lambda, which reads it by reference: AddListener's result is assigned
    // before the first line is written.
    int id = 0;
    id = Log::AddListener([&](const LogLine&) {
        ++calls;
        Log::RemoveListener(id);
    });
    LogCapture capture;
    Log::Info("one");
    Log::Info("two");
    EXPECT_EQ(1, calls);
    EXPECT_EQ(2u, capture.lines().size());
}

}  // namespace
}  // namespace platform
