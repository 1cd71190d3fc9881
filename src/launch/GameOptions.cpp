#include "launch/GameOptions.h"

#include "bot/Bot.h"
#include "core/DataManager.h"
#include "core/GameLaunch.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/input/TouchInput.h"
#include "platform/scene/World.h"

namespace launch {

namespace {

// The first of the game's options given, for a message that they have no game to act on.
const char* FirstGameOption(const platform::LaunchOptions& options) {
    if (options.level) return "--level";
    if (options.map) return "--map";
    if (!options.bot.empty()) return "--bot";
    if (options.levels) return "--levels";
    if (!options.summaryPath.empty()) return "--summary";
    return nullptr;
}

}  // namespace

bool ApplyGameOptions(const platform::LaunchOptions& options, platform::Engine& engine, GameRun& run,
                      std::string& error) {
    const char* given = FirstGameOption(options);
    if (!given) return true;
    // The bootstrap registered itself when the scene was built; a scene without one has no levels.
    game::GameLaunch* launch = platform::FindObjectOfType<game::GameLaunch>();
    if (!launch) {
        error = std::string(given) + ": the scene has no game to start";
        return false;
    }
    if (options.map) {
        std::string path = "Maps/level" + std::to_string(*options.map);
        if (!platform::Resources::Load<platform::GameObject>(path)) {
            error = "--map " + std::to_string(*options.map) + ": there is no map '" + path + "'";
            return false;
        }
        launch->TestOpen = true;
        launch->levelId = *options.map;
    }
    if (options.level) {
        if (game::DataManager* data = game::DataManager::Instance()) data->SetLevelId(*options.level);
    }
    if (!options.summaryPath.empty() || options.levels) {
        run.summary = std::make_unique<game::RunSummary>(options.summaryPath, options.levels);
        if (std::string problem; !run.summary->ok(problem)) {
            error = "--summary: " + problem;
            return false;
        }
    }
    if (!options.bot.empty()) {
        auto mode = options.bot == "straight" ? game::Bot::Mode::Straight : game::Bot::Mode::Win;
        engine.service<platform::TouchInput>().AddSource(std::make_unique<game::Bot>(mode));
    }
    return true;
}

}  // namespace launch
