// One level entry of the real game on the largest shipped map: the old level torn down at once and the next
// one built, overlay, runner, stretcher and bearer included. Goal: under 4 ms of CPU, so that a level change
// never drops a frame. A retry copies the templates already loaded; the next level after another map
// reads the largest map's template from its file again.

#include "BenchAssets.h"
#include "core/Game.h"
#include "core/GameLaunch.h"
#include "platform/app/Log.h"
#include "platform/device/Device.h"
#include "platform/device/MemoryAnalyticsReporter.h"
#include "platform/device/MemoryPreferenceStore.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int MapCount = 5;

// The real game on the first scene, its first level entered, with nothing echoed to the terminal.
class GameOnFirstScene {
public:
    explicit GameOnFirstScene(const platform::EngineSettings& settings)
        : device_({&preferences_, &analytics_, nullptr}), engine_(settings) {
        platform::Log::SetEchoToStandardError(false);
        if (engine_.world().LoadScene("Main")) engine_.RunFrame(1.0f / 60);
    }
    ~GameOnFirstScene() { platform::Log::SetEchoToStandardError(true); }

    game::Game* game() const { return game::Game::Instance(); }
    size_t objectCount() { return engine_.world().objectCount(); }

    // Every entry from now on builds `map`.
    void ChooseMap(int map) {
        game::GameLaunch& launch = *game::GameLaunch::Instance();
        launch.TestOpen = true;
        launch.levelId = map;
    }

    // The map whose entry leaves the most objects.
    int LargestMap() {
        int largest = 1;
        size_t mostObjects = 0;
        for (int map = 1; map <= MapCount; ++map) {
            ChooseMap(map);
            game()->EnterLevel();
            if (objectCount() > mostObjects) {
                mostObjects = objectCount();
                largest = map;
            }
        }
        return largest;
    }

private:
    platform::MemoryPreferenceStore preferences_;
    platform::MemoryAnalyticsReporter analytics_;
    platform::ScopedDevice device_;
    platform::Engine engine_;
};

void BM_LevelEntryOnTheLargestMap(benchmark::State& state) {
    auto settings = bench::SettingsWithBuildAssets();
    if (!settings) return state.SkipWithError("the build's assets do not load");
    GameOnFirstScene run(*settings);
    if (!run.game()) return state.SkipWithError("the first scene does not start the game");
    int largest = run.LargestMap();
    run.ChooseMap(largest);
    for (auto _ : state) run.game()->EnterLevel();
    state.SetLabel("map " + std::to_string(largest));
    state.counters["objects"] = static_cast<double>(run.objectCount());
}
BENCHMARK(BM_LevelEntryOnTheLargestMap)->Unit(benchmark::kMillisecond);

void BM_LevelEntryOnTheLargestMapAfterAnother(benchmark::State& state) {
    auto settings = bench::SettingsWithBuildAssets();
    if (!settings) return state.SkipWithError("the build's assets do not load");
    GameOnFirstScene run(*settings);
    if (!run.game()) return state.SkipWithError("the first scene does not start the game");
    int largest = run.LargestMap();
    int other = largest == 1 ? 2 : 1;
    for (auto _ : state) {
        state.PauseTiming();
        run.ChooseMap(other);
        run.game()->EnterLevel();
        run.ChooseMap(largest);
        state.ResumeTiming();
        run.game()->EnterLevel();
    }
    state.SetLabel("map " + std::to_string(largest) + " after map " + std::to_string(other));
    state.counters["objects"] = static_cast<double>(run.objectCount());
}
BENCHMARK(BM_LevelEntryOnTheLargestMapAfterAnother)->Unit(benchmark::kMillisecond);

}  // namespace
