// One level entry of the real game on the largest shipped map: the old level torn down at once and the next
// one built, overlay, runner, stretcher and bearer included. Goal: under 4 ms of CPU, so that a level change
// never drops a frame. A retry copies the templates already loaded, and so does the next level after
// another map, the maps staying loaded. Each entry follows half a second of play, untimed, as in the game,
// where a level is played, or at least seen, before the next one is entered.

#include "BenchAssets.h"
#include "GameOnFirstScene.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int PlayedFrames = 30;

void BM_LevelEntryOnTheLargestMap(benchmark::State& state) {
    auto settings = bench::SettingsWithBuildAssets();
    if (!settings) return state.SkipWithError("the build's assets do not load");
    bench::GameOnFirstScene run(*settings);
    if (!run.game()) return state.SkipWithError("the first scene does not start the game");
    int largest = run.LargestMap();
    run.ChooseMap(largest);
    for (auto _ : state) {
        state.PauseTiming();
        run.PlayFrames(PlayedFrames);
        state.ResumeTiming();
        run.game()->EnterLevel();
    }
    state.SetLabel("map " + std::to_string(largest));
    state.counters["objects"] = static_cast<double>(run.objectCount());
}
BENCHMARK(BM_LevelEntryOnTheLargestMap)->Unit(benchmark::kMillisecond);

void BM_LevelEntryOnTheLargestMapAfterAnother(benchmark::State& state) {
    auto settings = bench::SettingsWithBuildAssets();
    if (!settings) return state.SkipWithError("the build's assets do not load");
    bench::GameOnFirstScene run(*settings);
    if (!run.game()) return state.SkipWithError("the first scene does not start the game");
    int largest = run.LargestMap();
    int other = largest == 1 ? 2 : 1;
    for (auto _ : state) {
        state.PauseTiming();
        run.PlayFrames(PlayedFrames);
        run.ChooseMap(other);
        run.game()->EnterLevel();
        run.PlayFrames(PlayedFrames);
        run.ChooseMap(largest);
        state.ResumeTiming();
        run.game()->EnterLevel();
    }
    state.SetLabel("map " + std::to_string(largest) + " after map " + std::to_string(other));
    state.counters["objects"] = static_cast<double>(run.objectCount());
}
BENCHMARK(BM_LevelEntryOnTheLargestMapAfterAnother)->Unit(benchmark::kMillisecond);

}  // namespace
