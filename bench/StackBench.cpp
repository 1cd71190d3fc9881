// A frame of the headless game loop with a full stack: 30 soldiers swaying on the stretcher while the runner
// steers, and 40 more lying settled on the course, plus the main camera's draw list of it all. Goal: under
// 2 ms of CPU, physics, logic and the draw list together.

#include "BenchAssets.h"
#include "effects/Jiggler.h"
#include "platform/app/Log.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/LayerMask.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/RenderService.h"
#include "platform/scene/World.h"
#include "stretcher/Soldier.h"
#include "stretcher/Stretcher.h"

#include <benchmark/benchmark.h>

namespace {

using platform::GameObject;

constexpr float Frame = 1.0f / 60;
constexpr int Riders = 30;
constexpr int Lying = 40;

// Loads the template at `path` and puts a live copy in the world. The callers use the result at
// once, so every path passed here must name a template that loads.
GameObject* Copy(const char* path) { return platform::Instantiate(platform::Resources::Load<GameObject>(path)); }

void BM_FrameWithAFullSwayingStack(benchmark::State& state) {
    auto settings = bench::SettingsWithBuildAssets();
    if (!settings) {
        state.SkipWithError("the build's assets do not load");
        return;
    }
    // Echo is a global switch, turned off once the settings are known to have loaded and turned
    // back on at the end, past the last place where this function could return.
    platform::Log::SetEchoToStandardError(false);
    platform::Engine engine(*settings);
    GameObject* ground = GameObject::Create("Ground");
    ground->SetLayer(platform::LayerMask::NameToLayer("ground"));
    ground->transform()->SetPosition({0, -0.5f, 20});
    ground->AddComponent<platform::BoxCollider>()->SetSize({40, 1, 80});
    GameObject* eye = GameObject::Create("Main Camera");
    eye->SetTag("MainCamera");
    eye->AddComponent<platform::Camera>();
    eye->transform()->SetPosition({0, 7, -9});
    eye->transform()->LookAt({0, 2, 12});
    auto* stretcher = Copy("Characters/Stretcher")->GetComponent<game::Stretcher>();
    std::vector<game::Soldier*> soldiers;
    // Rows of eight, 2 units apart: soldier 0 starts at x -7, z 4 and soldier 69 at x 3, z 20, all
    // within the ground and 0.3 above its top at y 0.
    for (int i = 0; i < Riders + Lying; ++i) {
        GameObject* soldier = Copy("Characters/Soldier");
        soldier->transform()->SetPosition({static_cast<float>(i % 8) * 2 - 7, 0.3f, 4 + static_cast<float>(i / 8) * 2});
        soldiers.push_back(soldier->GetComponent<game::Soldier>());
    }
    for (int i = 0; i < 300; ++i) engine.RunFrame(Frame);  // the lying ones settle and are fixed
    // The first 30 copies become riders, which leaves indices 30 to 69 lying on the course.
    for (int i = 0; i < Riders; ++i) stretcher->PutSoldier(*soldiers[i]);
    stretcher->SetLRMoveSpeed(6);
    for (const auto& point : stretcher->HangingPoints())
        point->gameObject()->GetComponent<game::Jiggler>()->power = game::Stretcher::SteeringPower;
    // Two seconds of frames let the sway develop before timing begins.
    for (int i = 0; i < 120; ++i) engine.RunFrame(Frame);
    // There is no return here: an error set before the loop makes it run zero iterations, and the
    // code after it still restores the log echo.
    if (stretcher->Soldiers().size() != Riders) state.SkipWithError("the stack did not take every rider");

    platform::RenderService& render = engine.service<platform::RenderService>();
    platform::FrameEnvironment environment;
    // Declared outside the loop so that the counter below can read the last frame's list.
    platform::DrawList drawList;
    for (auto _ : state) {
        // Both calls are timed, since the goal covers simulation and draw list together.
        engine.RunFrame(Frame);
        render.BuildFrame(environment, drawList);
        benchmark::DoNotOptimize(drawList.instances.data());
    }
    state.counters["instances"] = static_cast<double>(drawList.instances.size());
    platform::Log::SetEchoToStandardError(true);
}
BENCHMARK(BM_FrameWithAFullSwayingStack)->Unit(benchmark::kMillisecond);

}  // namespace
