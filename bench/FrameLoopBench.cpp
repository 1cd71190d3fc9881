// The frame loop's cost per behaviour callback: 10,000 behaviours that override FixedUpdate, Update and
// LateUpdate, run at a frame time of exactly one fixed step, so each frame makes three calls a behaviour.

#include "platform/app/Engine.h"

#include <benchmark/benchmark.h>

namespace {

class Ticker : public platform::Behaviour {
    PLATFORM_COMPONENT(Ticker)

public:
    int fixedUpdates = 0, updates = 0, lateUpdates = 0;

    void FixedUpdate() override { ++fixedUpdates; }
    void Update() override { ++updates; }
    void LateUpdate() override { ++lateUpdates; }
};

void BM_FrameLoop(benchmark::State& state) {
    platform::Engine engine;
    const int count = static_cast<int>(state.range(0));
    std::vector<Ticker*> tickers;
    for (int i = 0; i < count; ++i)
        tickers.push_back(platform::GameObject::Create("Ticker")->AddComponent<Ticker>());
    constexpr float OneFixedStep = 0.02f;
    engine.RunFrame(OneFixedStep);  // runs every Start

    for (auto _ : state) engine.RunFrame(OneFixedStep);

    const int64_t frames = static_cast<int64_t>(state.iterations()) + 1;
    for (const Ticker* t : tickers) {
        if (t->fixedUpdates != frames || t->updates != frames || t->lateUpdates != frames) {
            state.SkipWithError("a behaviour missed a callback");
            break;
        }
    }
    const double calls = static_cast<double>(state.iterations()) * count * 3;
    state.counters["per_call"] =
        benchmark::Counter(calls, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(static_cast<int64_t>(calls));
}

BENCHMARK(BM_FrameLoop)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
