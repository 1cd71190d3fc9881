#pragma once
// The folder that holds the player's saves and the analytics file.

#include <filesystem>
#include <optional>
#include <string>

namespace platform {

class DataDirectory {
public:
    // The names of the default folder; they stay the same across versions so that saves carry over.
    static constexpr const char* kOrganisation = "medevac";
    static constexpr const char* kApplication = "MedevacDash";
    static constexpr const char* kPreferencesFile = "prefs.json";
    static constexpr const char* kAnalyticsFile = "analytics.jsonl";

    // `folder` as given, or the user's data folder for the game when it is empty; created if missing.
    // None with `error` naming the path when it cannot be made.
    static std::optional<std::filesystem::path> Resolve(const std::filesystem::path& folder,
                                                        std::string& error);
};

}  // namespace platform
