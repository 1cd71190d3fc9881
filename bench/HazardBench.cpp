// The busiest moment of a test course: the runner with a full stack running past four patrolling tanks,
// two bombs in the air and a fire column going up, one frame of the headless game loop plus the main
// camera's draw list. Goal: under 2 ms of CPU; the counters give the frames' spread, the slowest frames
// being those with a physics step while the bombs fly and the fire burns.

#include "BenchAssets.h"
#include "GameOnFirstScene.h"
#include "Percentile.h"
#include "core/ResManager.h"
#include "core/TransformExtensions.h"
#include "hazards/Grenade.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/LayerMask.h"
#include "platform/render/DrawList.h"
#include "platform/render/RenderService.h"
#include "platform/scene/World.h"
#include "runners/PlayerCharactor.h"
#include "stretcher/Soldier.h"
#include "stretcher/Stretcher.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using platform::GameObject;

constexpr float Frame = 1.0f / 60;
constexpr int Tanks = 4, Posts = 2, Riders = 30;
constexpr int FramesMeasured = 240;  // four seconds of the run, within the course

GameObject* Place(const char* path, const platform::Vector3& at, float yaw = 0) {
    GameObject* copy = platform::Instantiate(platform::Resources::Load<GameObject>(path));
    copy->transform()->SetPositionAndRotation(at, platform::math::Euler({0, yaw, 0}));
    return copy;
}

void BM_FrameAtTheBusiestMomentOfACourse(benchmark::State& state) {
    auto settings = bench::SettingsWithBuildAssets();
    if (!settings) return state.SkipWithError("the build's assets do not load");
    bench::GameOnFirstScene run(*settings);
    game::Game* game = run.game();
    if (!game) return state.SkipWithError("the first scene does not start the game");
    platform::Engine& engine = run.engine();

    // The test course alone: level 1's own pieces, finish, dressing and soldiers are taken away.
    platform::Transform* level = game->level->transform();
    for (const char* part : {"Pieces", "Finish", "Dressing"})
        if (platform::Transform* found = game::TransformExtensions::GetChildByName(level, part))
            platform::DestroyImmediate(found->gameObject());
    for (const auto& soldier : game->soldiers) platform::DestroyImmediate(soldier.get());
    game->soldiers.clear();

    GameObject* ground = GameObject::Create("Long Ground");
    ground->SetLayer(platform::LayerMask::NameToLayer("ground"));
    ground->transform()->SetPosition({0, -0.5f, 100});
    ground->AddComponent<platform::BoxCollider>()->SetSize({60, 1, 260});
    for (int i = 0; i < Tanks; ++i)
        Place("Pieces/Tank", {i % 2 ? 9.0f : -9.0f, 0, 12.0f + 8 * static_cast<float>(i)}, i % 2 ? -90.0f : 90.0f);

    auto* runner = game->players[0]->GetComponent<game::PlayerCharactor>();
    game::Stretcher& stretcher = *runner->_stretcher;
    for (int i = 0; i < Riders; ++i) {
        auto* soldier = Place("Characters/Soldier", {30, 0.3f, 2.0f * static_cast<float>(i)})->GetComponent<game::Soldier>();
        engine.RunFrame(Frame);
        soldier->isExtricate = true;
        stretcher.PutSoldier(*soldier);
    }
    game->SetGameStatus(game::GameStatus::GAMING);
    for (int i = 0; i < 30; ++i) engine.RunFrame(Frame);

    platform::RenderService& render = engine.service<platform::RenderService>();
    platform::FrameEnvironment environment;
    platform::DrawList drawList;
    std::vector<double> milliseconds;
    int frame = 0;
    for (auto _ : state) {
        // Every second two more posts throw, so that two bombs are in the air, and a fire column goes up.
        if (frame % 60 == 0) {
            state.PauseTiming();
            platform::Vector3 at = runner->transform()->position();
            for (int i = 0; i < Posts; ++i) {
                GameObject* post = Place("Pieces/GrenadePost", at + platform::Vector3{12, 0, 30.0f + 10 * static_cast<float>(i)});
                engine.RunFrame(Frame);  // its bomb hides on its first frame
                post->GetComponent<game::Grenade>()->ThrowGrenade();
            }
            if (auto* fire = game::ResManager::Instance()->LoadAsset<GameObject>("Effects/TallExplosionFire 1", ""))
                platform::Instantiate(fire)->transform()->SetPosition(runner->transform()->position() + platform::Vector3{3, 0, 6});
            state.ResumeTiming();
        }
        auto start = std::chrono::steady_clock::now();
        engine.RunFrame(Frame);
        render.BuildFrame(environment, drawList);
        benchmark::DoNotOptimize(drawList.instances.data());
        std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        milliseconds.push_back(took.count());
        ++frame;
    }
    state.counters["p50_ms"] = bench::Percentile(milliseconds, 0.5);
    state.counters["p99_ms"] = bench::Percentile(milliseconds, 0.99);
    state.counters["max_ms"] = bench::Percentile(milliseconds, 1);
    state.counters["riders"] = static_cast<double>(stretcher.Soldiers().size());
    state.counters["instances"] = static_cast<double>(drawList.instances.size());
}
BENCHMARK(BM_FrameAtTheBusiestMomentOfACourse)->Unit(benchmark::kMillisecond)->Iterations(FramesMeasured);

}  // namespace
