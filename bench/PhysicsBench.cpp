// Physics costs: one fixed step with a given number of awake boxes stacked three high on a ground (kept
// awake, so that every one is simulated), the same with the boxes asleep, and a batch of 1,000 ray casts over
// a course of 300 boxes.

#include "platform/app/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

using namespace platform;

constexpr float Step = 0.02f;

GameObject* Box(const Vector3& position, const Vector3& size) {
    GameObject* go = GameObject::Create("Box");
    go->transform()->SetPosition(position);
    go->AddComponent<BoxCollider>()->SetSize(size);
    return go;
}

// `count` boxes of 0.5 m and 2 kg in columns three high, 0.1 m apart, on a ground that fits them.
std::vector<Rigidbody*> StackedBoxes(int count) {
    int columns = (count + 2) / 3;
    int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(columns))));
    float extent = static_cast<float>(side) * 0.6f + 2;
    Box({0, -0.5f, 0}, {extent * 2, 1, extent * 2});
    std::vector<Rigidbody*> bodies;
    for (int i = 0; i < count; ++i) {
        int column = i / 3, level = i % 3;
        Vector3 at{static_cast<float>(column % side) * 0.6f - extent / 2,
                   0.25f + 0.5f * static_cast<float>(level),
                   static_cast<float>(column / side) * 0.6f - extent / 2};
        auto* body = Box(at, Vector3(0.5f))->AddComponent<Rigidbody>();
        body->SetMass(2);
        bodies.push_back(body);
    }
    return bodies;
}

void BM_PhysicsStep(benchmark::State& state) {
    Engine engine;
    std::vector<Rigidbody*> bodies = StackedBoxes(static_cast<int>(state.range(0)));
    for (int i = 0; i < 50; ++i) engine.RunFrame(Step);  // settle

    for (auto _ : state) {
        state.PauseTiming();
        for (Rigidbody* body : bodies) body->WakeUp();
        state.ResumeTiming();
        engine.RunFrame(Step);
    }
    PhysicsWorld::Counts counts = PhysicsWorld::Current().counts();
    state.counters["awake"] = static_cast<double>(counts.awakeBodies);
    state.counters["touching"] = static_cast<double>(counts.touchingPairs);
}
BENCHMARK(BM_PhysicsStep)->Arg(300)->Arg(3000)->Unit(benchmark::kMicrosecond);

// One fixed step of the same boxes once they sleep, with one body awake high above them, spinning in place:
// what sleeping bodies cost a step.
void BM_PhysicsStepAmongSleepers(benchmark::State& state) {
    Engine engine;
    StackedBoxes(static_cast<int>(state.range(0)));
    for (int i = 0; i < 300 && PhysicsWorld::Current().counts().awakeBodies > 0; ++i) engine.RunFrame(Step);
    auto* spinner = Box({0, 20, 0}, Vector3(0.5f))->AddComponent<Rigidbody>();
    spinner->SetUseGravity(false);
    spinner->SetAngularDrag(0);
    spinner->SetAngularVelocity({0, 3, 0});

    for (auto _ : state) engine.RunFrame(Step);
    state.counters["awake"] = static_cast<double>(PhysicsWorld::Current().counts().awakeBodies);
}
BENCHMARK(BM_PhysicsStepAmongSleepers)->Arg(300)->Arg(3000)->Unit(benchmark::kMicrosecond);

void BM_Raycasts(benchmark::State& state) {
    Engine engine;
    Box({0, -0.5f, 150}, {10, 1, 300});
    for (int i = 0; i < 300; ++i) {
        auto* body = Box({static_cast<float>(i % 7) - 3, 0.25f, 1 + static_cast<float>(i)}, Vector3(0.5f))
                         ->AddComponent<Rigidbody>();
        body->SetMass(2);
    }
    for (int i = 0; i < 150; ++i) engine.RunFrame(Step);  // fall asleep
    const uint32_t mask = LayerMask::GetMask("Default");
    int hits = 0;

    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            Vector3 origin{static_cast<float>(i % 9) - 4, 0.25f, static_cast<float>(i % 280)};
            hits += Physics::Raycast(origin, {0, 0, 1}, 18, mask);
        }
    }
    benchmark::DoNotOptimize(hits);
    state.counters["per_ray"] = benchmark::Counter(static_cast<double>(state.iterations()) * 1000,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Raycasts)->Unit(benchmark::kMicrosecond);

}  // namespace
