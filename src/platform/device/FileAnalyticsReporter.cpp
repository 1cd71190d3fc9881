/*
 * Turns each report into one line of JSON stamped with the current UTC time and appends it to the
 * file, which is opened and closed again for every report. A failed append loses that report and
 * is logged, not returned to the caller.
 */
#include "platform/device/FileAnalyticsReporter.h"

#include "platform/app/Log.h"
#include "platform/device/DurableFile.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <utility>

namespace platform {

namespace {

// The current UTC time as ISO 8601 with milliseconds: "2024-05-01T09:30:12.345Z".
std::string UtcTimestamp() {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t seconds = system_clock::to_time_t(now);
    // Keeps only the part below one second: 1714555812345 ms since the epoch gives 345.
    auto milliseconds = duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    std::snprintf(text + length, sizeof text - length, ".%03dZ", static_cast<int>(milliseconds));
    return text;
}

// Takes the report by value so the time can be added; ordered_json keeps insertion order, so it
// comes last. Invalid UTF-8 is replaced, where the default handler would throw.
std::string Line(nlohmann::ordered_json report) {
    report["time"] = UtcTimestamp();
    return report.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

}  // namespace

FileAnalyticsReporter::FileAnalyticsReporter(std::filesystem::path path) : path_(std::move(path)) {}

void FileAnalyticsReporter::DeliverLevelStarted(const std::string& level) {
    Append(Line({{"event", "LevelStarted"}, {"level", level}}));
}

void FileAnalyticsReporter::DeliverLevelFinished(bool completed, int score, const std::string& level) {
    Append(Line({{"event", "LevelFinished"}, {"completed", completed}, {"score", score}, {"level", level}}));
}

void FileAnalyticsReporter::Append(std::string_view line) {
    std::string error;
    if (AppendToFile(path_, line, error)) {
        appendFailing_ = false;
        return;
    }
    // Warns at the first failure of a run; a success rearms the warning.
    if (!appendFailing_) Log::Warning("analytics: " + error + "; reports are dropped");
    appendFailing_ = true;
}

}  // namespace platform
