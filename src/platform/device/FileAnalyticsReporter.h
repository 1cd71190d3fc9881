#pragma once
// The desktop analytics: one JSON line per report appended to a file, e.g.
// {"event":"LevelFinished","completed":true,"score":250,"level":"3","time":"2024-05-01T09:30:12.345Z"}

#include "platform/device/AnalyticsReporter.h"

#include <filesystem>
#include <string_view>

namespace platform {

class FileAnalyticsReporter final : public AnalyticsReporter {
public:
    explicit FileAnalyticsReporter(std::filesystem::path path);

    const std::filesystem::path& path() const { return path_; }

protected:
    void DeliverLevelStarted(const std::string& level) override;
    void DeliverLevelFinished(bool completed, int score, const std::string& level) override;

private:
    std::filesystem::path path_;
    bool appendFailing_ = false;  // the last append failed and was reported

    void Append(std::string_view line);
};

}  // namespace platform
