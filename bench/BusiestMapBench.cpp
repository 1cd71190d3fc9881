// The busiest shipped map (the one whose entry makes the most objects) played by the built-in player from
// the first touch to the settlement, every frame timed. Goals: frame CPU (logic, physics and the main
// camera's draw list) under 2 ms at the 99th percentile headless; 60 frames a second offscreen at 540x960
// under software GL with 2 threads, which the offscreen benchmark asks llvmpipe for itself. Beside the
// frame times, the awake bodies of a frame at the same percentiles: they depend on nothing but the run, so
// they show where the physics' share of the frame goes on a machine too loaded to time it well.

#include "BenchAssets.h"
#include "BenchDrawList.h"
#include "GameOnFirstScene.h"
#include "Percentile.h"
#include "bot/Bot.h"
#include "platform/input/TouchInput.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Display.h"
#include "platform/render/RenderService.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using bench::Percentile;
using Clock = std::chrono::steady_clock;

constexpr float Frame = 1.0f / 60;
constexpr int MostFrames = 60 * 90;  // a level lasts under a minute; a stuck run stops here

// Enters the busiest map with the bot on the finger; returns the map.
int EnterTheBusiestMap(bench::GameOnFirstScene& run) {
    int busiest = run.LargestMap();
    run.ChooseMap(busiest);
    run.game()->EnterLevel();
    run.engine().service<platform::TouchInput>().AddSource(std::make_unique<game::Bot>(game::Bot::Mode::Win));
    return busiest;
}

bool Settled(bench::GameOnFirstScene& run) { return run.game()->gameStatus >= game::GameStatus::SETTLE; }

void BM_FrameOnTheBusiestMap(benchmark::State& state) {
    auto settings = bench::SettingsWithBuildAssets();
    if (!settings) return state.SkipWithError("the build's assets do not load");
    std::vector<double> milliseconds, awakeBodies;
    int busiest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bench::GameOnFirstScene run(*settings);
        if (!run.game()) return state.SkipWithError("the first scene does not start the game");
        busiest = EnterTheBusiestMap(run);
        platform::Engine& engine = run.engine();
        platform::RenderService& render = engine.service<platform::RenderService>();
        const platform::PhysicsWorld& physics = engine.service<platform::PhysicsWorld>();
        platform::FrameEnvironment environment;
        platform::DrawList drawList;
        state.ResumeTiming();
        for (int frame = 0; frame < MostFrames && !Settled(run); ++frame) {
            Clock::time_point start = Clock::now();
            engine.RunFrame(Frame);
            render.BuildFrame(environment, drawList);
            benchmark::DoNotOptimize(drawList.instances.data());
            milliseconds.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            awakeBodies.push_back(static_cast<double>(physics.counts().awakeBodies));
        }
        if (!Settled(run)) return state.SkipWithError("the bot did not reach the settlement");
    }
    state.SetLabel("map " + std::to_string(busiest));
    state.counters["frames"] = static_cast<double>(milliseconds.size());
    state.counters["p50_ms"] = Percentile(milliseconds, 0.5);
    state.counters["p99_ms"] = Percentile(milliseconds, 0.99);
    state.counters["max_ms"] = Percentile(milliseconds, 1);
    state.counters["awake_p50"] = Percentile(awakeBodies, 0.5);
    state.counters["awake_p99"] = Percentile(awakeBodies, 0.99);
}
BENCHMARK(BM_FrameOnTheBusiestMap)->Unit(benchmark::kMillisecond)->Iterations(1);

// The main camera's draw list alone, built again and again at the busiest moment of the run: the team at
// the beds, its soldiers thrown onto the finish row.
void BM_DrawListAtTheBedsOfTheBusiestMap(benchmark::State& state) {
    auto settings = bench::SettingsWithBuildAssets();
    if (!settings) return state.SkipWithError("the build's assets do not load");
    bench::GameOnFirstScene run(*settings);
    if (!run.game()) return state.SkipWithError("the first scene does not start the game");
    int busiest = EnterTheBusiestMap(run);
    for (int frame = 0; frame < MostFrames && !Settled(run); ++frame) run.engine().RunFrame(Frame);
    if (!Settled(run)) return state.SkipWithError("the bot did not reach the settlement");
    platform::DrawList drawList;
    bench::BuildDrawListEachIteration(state, run.engine(), drawList);
    state.SetLabel("map " + std::to_string(busiest));
    state.counters["renderers"] =
        static_cast<double>(run.engine().service<platform::RenderService>().renderers().size());
    state.counters["instances"] = static_cast<double>(drawList.instances.size());
}
BENCHMARK(BM_DrawListAtTheBedsOfTheBusiestMap)->Unit(benchmark::kMicrosecond);

void BM_OffscreenFramesOnTheBusiestMap(benchmark::State& state) {
    auto settings = bench::SettingsWithBuildAssets();
    if (!settings) return state.SkipWithError("the build's assets do not load");
    std::vector<double> milliseconds;
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bench::GameOnFirstScene run(*settings);
        if (!run.game()) return state.SkipWithError("the first scene does not start the game");
        // Read when the GL context is made: the goal holds for two threads, whatever the machine's cores.
        setenv("LP_NUM_THREADS", "2", 1);
        platform::WindowSettings window;
        window.width = 540;
        window.height = 960;
        window.offscreen = true;
        std::string error;
        auto display = platform::Display::Open(run.engine(), window, error);
        if (!display) return state.SkipWithError(("no GL context: " + error).c_str());
        EnterTheBusiestMap(run);
        display->renderer().ReadPixels();  // waits for the GPU, so that timing starts from an idle pipeline
        state.ResumeTiming();
        Clock::time_point began = Clock::now();
        for (int frame = 0; frame < MostFrames && !Settled(run); ++frame) {
            Clock::time_point start = Clock::now();
            run.engine().RunFrame(Frame);
            display->Present();
            milliseconds.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
        display->renderer().ReadPixels();
        seconds += std::chrono::duration<double>(Clock::now() - began).count();
        if (!Settled(run)) return state.SkipWithError("the bot did not reach the settlement");
    }
    state.counters["frames"] = static_cast<double>(milliseconds.size());
    state.counters["fps"] = static_cast<double>(milliseconds.size()) / seconds;
    // The slowest frames as a rate: a 99th percentile frame of 16.7 ms still keeps 60 a second.
    state.counters["p99_fps"] = 1000 / Percentile(milliseconds, 0.99);
}
BENCHMARK(BM_OffscreenFramesOnTheBusiestMap)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
