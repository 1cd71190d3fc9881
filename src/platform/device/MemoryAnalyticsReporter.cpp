/*
 * Appends one record per delivered report; a started level leaves `completed` and `score` at their
 * defaults, false and 0.
 */
#include "platform/device/MemoryAnalyticsReporter.h"

namespace platform {

void MemoryAnalyticsReporter::DeliverLevelStarted(const std::string& level) {
    reports_.push_back({AnalyticsReport::Event::LevelStarted, level});
}

void MemoryAnalyticsReporter::DeliverLevelFinished(bool completed, int score, const std::string& level) {
    reports_.push_back({AnalyticsReport::Event::LevelFinished, level, completed, score});
}

}  // namespace platform
