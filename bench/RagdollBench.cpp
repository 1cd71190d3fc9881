// The frame cost of ragdolls: 30 dead figures lying at rest on a ground and 3 more falling through the air
// (lifted back up whenever they come near it), one headless frame of 1/60 s per iteration, physics step,
// pose recording, drawing between steps and the rest watch included. The figure is the ragdoll test figure
// of the build's assets, beside this program.

#include "BenchAssets.h"

#include "platform/anim/RagdollController.h"
#include "platform/app/Engine.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace platform;

constexpr float Frame = 1.0f / 60;

RagdollController* DeadFigure(const GameObject& source, const Vector3& feet, const Vector3& euler) {
    GameObject* figure = Instantiate(&source);
    figure->transform()->SetPositionAndRotation(feet, math::Euler(euler));
    auto* ragdoll = figure->GetComponentInChildren<RagdollController>();
    ragdoll->SetState(RagdollState::Dead);
    return ragdoll;
}

void BM_RagdollsAtRestAndInFlight(benchmark::State& state) {
    std::optional<EngineSettings> settings = bench::SettingsWithBuildAssets();
    if (!settings) {
        state.SkipWithError("no project settings beside the program");
        return;
    }
    Engine engine(*settings);
    auto* source = Resources::Load<GameObject>("Characters/Models/RagdollTestDummy");
    if (!source) {
        state.SkipWithError("the ragdoll test figure does not load");
        return;
    }
    GameObject* ground = GameObject::Create("Ground");
    ground->transform()->SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->SetSize({60, 1, 60});

    std::vector<RagdollController*> resting;
    for (int i = 0; i < 30; ++i) {
        Vector3 feet{static_cast<float>(i % 6) * 4 - 10, 2.5f, static_cast<float>(i / 6) * 4 - 8};
        resting.push_back(
            DeadFigure(*source, feet, {static_cast<float>(i * 37 % 180), static_cast<float>(i * 53), 0}));
    }
    for (int i = 0; i < 10 * 60; ++i)
        engine.RunFrame(Frame);  // they fall and settle
    int awake = 0;
    for (RagdollController* ragdoll : resting)
        for (Transform* bone : ragdoll->bones()) awake += !bone->GetComponent<Rigidbody>()->IsSleeping();
    if (awake > 0) {
        state.SkipWithError(("bodies of the resting figures still awake: " + std::to_string(awake)).c_str());
        return;
    }
    std::vector<RagdollController*> flying;
    for (int i = 0; i < 3; ++i)
        flying.push_back(DeadFigure(*source, {static_cast<float>(i) * 6 - 6, 40, 20},
                                    {30, static_cast<float>(i) * 70, 0}));

    for (auto _ : state) {
        engine.RunFrame(Frame);
        for (RagdollController* ragdoll : flying) {
            Transform* figure = ragdoll->transform()->root();
            if (ragdoll->bones().front()->position().y < 5)
                figure->SetPosition(figure->position() + Vector3(0, 30, 0));
        }
    }
    PhysicsWorld::Counts counts = PhysicsWorld::Current().counts();
    state.counters["bodies"] = static_cast<double>(counts.bodies);
    state.counters["awake"] = static_cast<double>(counts.awakeBodies);
}
BENCHMARK(BM_RagdollsAtRestAndInFlight)->Unit(benchmark::kMicrosecond);

}  // namespace
