// Particles at the load of a busy moment of play: 20 systems of 200 particles each, looping, emitting as
// fast as their particles die. Measured apart: one frame of headless simulation, and the camera-facing
// instances they add to one frame's draw list.

#include "BenchDrawList.h"

#include "platform/app/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderService.h"

#include <benchmark/benchmark.h>

namespace {

using namespace platform;

constexpr int Systems = 20;
constexpr int ParticlesEach = 200;
constexpr float Frame = 1.0f / 60;

// Twenty fire columns in a row ahead of a camera, each full once its first lifetime has passed.
std::vector<ParticleSystem*> BuildFires() {
    GameObject* camera = GameObject::Create("Main Camera");
    camera->SetTag("MainCamera");
    camera->transform()->SetPosition({0, 5, -12});
    camera->transform()->SetEulerAngles({15, 0, 0});
    camera->AddComponent<Camera>();
    std::vector<ParticleSystem*> systems;
    for (int i = 0; i < Systems; ++i) {
        GameObject* object = GameObject::Create("Fire");
        object->SetActive(false);
        object->transform()->SetPosition({static_cast<float>(i % 5) * 2 - 4, 0, static_cast<float>(i / 5) * 3});
        auto* system = object->AddComponent<ParticleSystem>();
        system->main.duration = 2;
        system->main.startLifetime = {1, 1};
        system->main.startSpeed = {2, 4};
        system->main.startSize = {0.5f, 1};
        system->main.startRotation = {0, 360};
        system->main.gravityModifier = -0.1f;
        system->main.simulationSpace = ParticleSystemSimulationSpace::World;
        system->main.maxParticles = ParticlesEach;
        system->emission.rateOverTime = ParticlesEach * 1.5f;
        system->shape.angle = 15;
        system->shape.radius = 0.4f;
        system->sizeOverLifetime.keys = {0, 0.5f, 0.3f, 1, 1, 0.4f};
        system->colorOverLifetime.keys = {0, 1, 1, 1, 1, 0.3f, 1, 0.6f, 0.1f, 1, 1, 0.3f, 0.3f, 0.3f, 0};
        object->SetActive(true);
        systems.push_back(system);
    }
    return systems;
}

int Live(const std::vector<ParticleSystem*>& systems) {
    int count = 0;
    for (const ParticleSystem* system : systems) count += system->particleCount();
    return count;
}

void BM_SimulateTwentySystemsOf200(benchmark::State& state) {
    Engine engine;
    std::vector<ParticleSystem*> systems = BuildFires();
    for (int i = 0; i < 90; ++i) engine.RunFrame(Frame);
    for (auto _ : state) engine.RunFrame(Frame);
    state.counters["particles"] = Live(systems);
}
BENCHMARK(BM_SimulateTwentySystemsOf200)->Unit(benchmark::kMicrosecond);

void BM_InstancesOfTwentySystemsOf200(benchmark::State& state) {
    Engine engine;
    std::vector<ParticleSystem*> systems = BuildFires();
    for (int i = 0; i < 90; ++i) engine.RunFrame(Frame);
    DrawList drawList;
    bench::BuildDrawListEachIteration(state, engine, drawList);
    state.counters["particles"] = Live(systems);
    state.counters["instances"] = static_cast<double>(drawList.instances.size());
    state.counters["batches"] = static_cast<double>(drawList.batches.size());
}
BENCHMARK(BM_InstancesOfTwentySystemsOf200)->Unit(benchmark::kMicrosecond);

}  // namespace
