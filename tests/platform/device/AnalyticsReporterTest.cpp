/*
 * Checks two analytics reporters, one that appends JSON lines to a file and one that keeps reports
 * in memory. The file tests read the lines back from disk and compare each time stamp with clock
 * readings taken before and after the reports. They also require that a second reporter adds to an
 * existing file, and that an unwritable path costs one warning instead of a failure.
 */
#include "platform/app/Log.h"
#include "platform/device/FileAnalyticsReporter.h"
#include "platform/device/MemoryAnalyticsReporter.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <ctime>
#include <iomanip>
#include <sstream>

namespace platform {
namespace {

using testing::TempFolder;

// A line that is not valid JSON, an empty one included, makes parse throw and so fails the calling
// test.
std::vector<nlohmann::json> JsonLines(const std::filesystem::path& path) {
    std::vector<nlohmann::json> lines;
    std::istringstream in(testing::ReadBytes(path));
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

// Seconds since the epoch of "2024-05-01T09:30:12.345Z", or -1 when it is not in that form.
double ParseUtc(const std::string& text) {
    // Digits where the form has '9', the separators as written.
    const std::string form = "9999-99-99T99:99:99.999Z";
    // The lengths must match first, because the loop indexes `text` by the form's positions.
    if (text.size() != form.size()) return -1;
    for (size_t i = 0; i < form.size(); ++i) {
        bool digit = text[i] >= '0' && text[i] <= '9';
        if (form[i] == '9' ? !digit : text[i] != form[i]) return -1;
    }
    std::tm utc{};
    // get_time stops after the seconds and leaves ".345Z" unread; the milliseconds are taken from
    // positions 20 to 22 below. timegm reads the fields as UTC, where mktime would apply the
    // machine's time zone.
    std::istringstream(text) >> std::get_time(&utc, "%Y-%m-%dT%H:%M:%S");
    return static_cast<double>(timegm(&utc)) + std::stoi(text.substr(20, 3)) / 1000.0;
}

// Counts from the same epoch as timegm, so the result can be compared directly with ParseUtc.
double Now() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

TEST(FileAnalyticsReporter, AppendsOneJsonLinePerReportWithTheTimeInUtc) {
    TempFolder folder;
    auto path = folder / "analytics.jsonl";
    double before = Now();
    {
        // The inner scope ends this reporter before another opens the same path, as a restart of
        // the game would.
        FileAnalyticsReporter reporter(path);
        reporter.LevelStarted("3");
        reporter.LevelFinished(true, 250, "3");
    }
    FileAnalyticsReporter later(path);
    later.LevelFinished(false, 0, "4");
    double after = Now();

    // `later` is still alive here, so its report must reach the file without waiting for the
    // destructor.
    auto lines = JsonLines(path);
    ASSERT_EQ(3u, lines.size());
    EXPECT_EQ("LevelStarted", lines[0]["event"]);
    EXPECT_EQ("3", lines[0]["level"]);
    EXPECT_EQ("LevelFinished", lines[1]["event"]);
    EXPECT_EQ(true, lines[1]["completed"]);
    EXPECT_EQ(250, lines[1]["score"]);
    EXPECT_EQ("3", lines[1]["level"]);
    EXPECT_EQ(false, lines[2]["completed"]);
    EXPECT_EQ(0, lines[2]["score"]);
    EXPECT_EQ("4", lines[2]["level"]);
    for (const auto& line : lines) {
        double time = ParseUtc(line["time"]);
        // Stamps hold whole milliseconds, so one may fall up to 1 ms outside the measured span. A
        // malformed stamp gives -1 and fails here.
        EXPECT_GE(time, before - 0.001) << line["time"];
        EXPECT_LE(time, after + 0.001) << line["time"];
    }
}

TEST(FileAnalyticsReporter, AFileThatCannotBeWrittenWarnsOnceWithItsPath) {
    TempFolder folder;
    // The parent folder is never created, so the file cannot be opened.
    auto path = folder / "missing" / "analytics.jsonl";
    LogCapture log;
    FileAnalyticsReporter reporter(path);
    reporter.LevelStarted("1");
    reporter.LevelFinished(true, 100, "1");
    ASSERT_EQ(1u, log.lines().size());
    EXPECT_EQ(LogLevel::Warning, log.lines()[0].level);
    EXPECT_NE(std::string::npos, log.lines()[0].text.find(path.string())) << log.lines()[0].text;
}

TEST(MemoryAnalyticsReporter, KeepsTheReportsInOrder) {
    MemoryAnalyticsReporter reporter;
    reporter.LevelStarted("7");
    reporter.LevelFinished(false, 30, "7");
    using Event = AnalyticsReport::Event;
    // The record puts the level before the result and the score, unlike the call. The start report
    // leaves those last two at their defaults.
    EXPECT_EQ(
        (std::vector<AnalyticsReport>{{Event::LevelStarted, "7"}, {Event::LevelFinished, "7", false, 30}}),
        reporter.reports());
}

}  // namespace
}  // namespace platform
