/*
 * Collects the reports delivered through the AnalyticsReporter interface as plain values that a
 * test can compare whole.
 */
#pragma once
// Keeps every report in order, for tests.

#include "platform/device/AnalyticsReporter.h"

#include <vector>

namespace platform {

struct AnalyticsReport {
    enum class Event { LevelStarted, LevelFinished };
    Event event;
    std::string level;
    bool completed = false;  // LevelFinished only
    int score = 0;           // LevelFinished only
    // Compares all four fields, so an expected LevelStarted record must leave the last two at
    // their defaults.
    friend bool operator==(const AnalyticsReport&, const AnalyticsReport&) = default;
};

class MemoryAnalyticsReporter final : public AnalyticsReporter {
public:
    const std::vector<AnalyticsReport>& reports() const { return reports_; }

protected:
    void DeliverLevelStarted(const std::string& level) override;
    void DeliverLevelFinished(bool completed, int score, const std::string& level) override;

private:
    std::vector<AnalyticsReport> reports_;
};

}  // namespace platform
