// Level 1 played headless by the built-in player from the first touch to the settlement, on the one core
// this benchmark runs on: how many seconds of game a second of wall time plays. Goal: 300. Beside it, what
// the physics carried on an average frame: awake dynamic bodies and touching collider pairs.

#include "BenchAssets.h"
#include "GameOnFirstScene.h"
#include "bot/Bot.h"
#include "platform/input/TouchInput.h"
#include "platform/physics/PhysicsWorld.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

constexpr float Frame = 1.0f / 60;
constexpr int MostFrames = 60 * 90;

void BM_BotPlaysLevelOne(benchmark::State& state) {
    auto settings = bench::SettingsWithBuildAssets();
    if (!settings) return state.SkipWithError("the build's assets do not load");
    double gameSeconds = 0, wallSeconds = 0;
    double frames = 0, awakeBodies = 0, touchingPairs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bench::GameOnFirstScene run(*settings);
        if (!run.game()) return state.SkipWithError("the first scene does not start the game");
        platform::Engine& engine = run.engine();
        const platform::PhysicsWorld& physics = engine.service<platform::PhysicsWorld>();
        engine.service<platform::TouchInput>().AddSource(std::make_unique<game::Bot>(game::Bot::Mode::Win));
        double startedAt = engine.time().time;
        state.ResumeTiming();
        auto began = std::chrono::steady_clock::now();
        for (int frame = 0; frame < MostFrames && run.game()->gameStatus < game::GameStatus::SETTLE;
             ++frame) {
            engine.RunFrame(Frame);
            platform::PhysicsWorld::Counts counts = physics.counts();
            awakeBodies += static_cast<double>(counts.awakeBodies);
            touchingPairs += static_cast<double>(counts.touchingPairs);
            ++frames;
        }
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        gameSeconds += engine.time().time - startedAt;
        if (run.game()->gameStatus < game::GameStatus::SETTLE)
            return state.SkipWithError("the bot did not reach the settlement");
    }
    state.counters["game_seconds"] = gameSeconds / static_cast<double>(state.iterations());
    state.counters["game_per_wall"] = gameSeconds / wallSeconds;
    state.counters["awake_bodies"] = awakeBodies / frames;
    state.counters["touching_pairs"] = touchingPairs / frames;
}
BENCHMARK(BM_BotPlaysLevelOne)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
