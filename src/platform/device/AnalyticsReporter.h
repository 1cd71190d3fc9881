#pragma once
// The publisher's analytics: told when a level starts and how it finished. Every report is traced; backends
// only deliver it.

#include <string>

namespace platform {

class AnalyticsReporter {
public:
    virtual ~AnalyticsReporter() = default;

    void LevelStarted(const std::string& level);
    void LevelFinished(bool completed, int score, const std::string& level);

protected:
    virtual void DeliverLevelStarted(const std::string& level) = 0;
    virtual void DeliverLevelFinished(bool completed, int score, const std::string& level) = 0;
};

// Drops every report: what the game reports to when no analytics are installed.
class NullAnalyticsReporter final : public AnalyticsReporter {
protected:
    void DeliverLevelStarted(const std::string&) override {}
    void DeliverLevelFinished(bool, int, const std::string&) override {}
};

}  // namespace platform
