/*
 * Turns the command line's game options into changes to a scene that has already been built, and
 * prints the result of a soak run. ApplyGameOptions checks that there is a game, sets the map or
 * level, then creates the summary and soak check in `run` and hands the artificial players to the
 * touch input. It stops at the first problem with a message in `error`, and what was set before
 * that stays set. ReportSoak reads the finished check afterwards.
 */
#include "launch/GameOptions.h"

#include "bot/Bot.h"
#include "bot/ChaosFingers.h"
#include "core/DataManager.h"
#include "core/GameLaunch.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/input/TouchInput.h"
#include "platform/scene/World.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace launch {

namespace {

// The process's resident memory, from the kernel's account of it; zeros where there is none.
game::ResidentMemory ResidentMemory() {
    game::ResidentMemory memory;
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        // Both labels are six characters long; atoll skips the blanks after them and stops at the
        // unit.
        if (line.rfind("VmRSS:", 0) == 0) memory.kilobytes = std::atoll(line.c_str() + 6);
        if (line.rfind("VmHWM:", 0) == 0) memory.peakKilobytes = std::atoll(line.c_str() + 6);
    }
    return memory;
}

double Megabytes(int64_t kilobytes) { return static_cast<double>(kilobytes) / 1024; }

// The first of the game's options given, for a message that they have no game to act on.
const char* FirstGameOption(const platform::LaunchOptions& options) {
    // The order here decides which option the message names when several are given.
    if (options.level) return "--level";
    if (options.map) return "--map";
    if (!options.bot.empty()) return "--bot";
    if (options.levels) return "--levels";
    if (!options.summaryPath.empty()) return "--summary";
    if (options.chaos) return "--chaos";
    if (options.soak) return "--soak";
    return nullptr;
}

}  // namespace

bool ApplyGameOptions(const platform::LaunchOptions& options, platform::Engine& engine, GameRun& run,
                      std::string& error) {
    const char* given = FirstGameOption(options);
    // Without game options any scene will do, so the search for a game is skipped.
    if (!given) return true;
    // The bootstrap registered itself when the scene was built; a scene without one has no levels.
    game::GameLaunch* launch = platform::FindObjectOfType<game::GameLaunch>();
    if (!launch) {
        error = std::string(given) + ": the scene has no game to start";
        return false;
    }
    if (options.map) {
        std::string path = "Maps/level" + std::to_string(*options.map);
        // Loaded here to find a wrong number before the game starts: --map 12 looks for
        // "Maps/level12".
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
    // --levels needs the summary object even when no file is asked for; the path is then empty.
    if (!options.summaryPath.empty() || options.levels) {
        run.summary = std::make_unique<game::RunSummary>(options.summaryPath, options.levels);
        if (std::string problem; !run.summary->ok(problem)) {
            error = "--summary: " + problem;
            return false;
        }
    }
    platform::TouchInput& touch = engine.service<platform::TouchInput>();
    if (!options.bot.empty()) {
        // Any name other than "straight" gets the winning bot.
        auto mode = options.bot == "straight" ? game::Bot::Mode::Straight : game::Bot::Mode::Win;
        touch.AddSource(std::make_unique<game::Bot>(mode));
    }
    // Without a seed the fingers get 0, the same on every run. They are added beside a bot, not in
    // its place.
    if (options.chaos) touch.AddSource(std::make_unique<game::ChaosFingers>(options.seed.value_or(0)));
    // The check gets the function itself, not a reading, so it can measure whenever it needs to.
    if (options.soak) run.soak = std::make_unique<game::SoakCheck>(ResidentMemory);
    return true;
}

bool ReportSoak(const game::SoakCheck& soak) {
    if (const auto& failure = soak.failure()) {
        std::fprintf(stderr, "medevac: soak: %s\n", failure->c_str());
        return false;
    }
    std::printf("soak: %d level entries, every check held", soak.levelsEntered());
    // The memory part needs both readings; a run with no baseline yet prints just the count of
    // entries.
    if (auto before = soak.residentAtBaseline(), now = soak.residentNow(); before && now)
        std::printf("; resident memory %.1f MB (peak %.1f MB) at level entry %d, the first from 10 on whose "
                    "maps so far had all been built and played before; %.1f MB (peak %.1f MB) now",
                    Megabytes(before->kilobytes), Megabytes(before->peakKilobytes), soak.baselineEntry(),
                    Megabytes(now->kilobytes), Megabytes(now->peakKilobytes));
    std::printf("\n");
    return true;
}

}  // namespace launch
