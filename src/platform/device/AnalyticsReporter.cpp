/*
 * Records each report in the trace and then passes it to the backend's Deliver method, so the
 * trace has the report even if delivery throws.
 */
#include "platform/device/AnalyticsReporter.h"

#include "platform/app/Trace.h"

namespace platform {

void AnalyticsReporter::LevelStarted(const std::string& level) {
    Trace::Call("analytics", "LevelStarted", {{"level", level}});
    DeliverLevelStarted(level);
}

void AnalyticsReporter::LevelFinished(bool completed, int score, const std::string& level) {
    Trace::Call("analytics", "LevelFinished",
                {{"completed", completed}, {"score", int64_t{score}}, {"level", level}});
    DeliverLevelFinished(completed, score, level);
}

}  // namespace platform
