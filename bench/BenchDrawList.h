#pragma once
// Benchmarks of what a frame's draw list costs: the main camera's list, built once an iteration.

#include "platform/app/Engine.h"
#include "platform/render/RenderService.h"

#include <benchmark/benchmark.h>

namespace bench {

inline void BuildDrawListEachIteration(benchmark::State& state, platform::Engine& engine,
                                       platform::DrawList& drawList) {
    platform::RenderService& render = engine.service<platform::RenderService>();
    platform::FrameEnvironment environment;
    for (auto _ : state) {
        render.BuildFrame(environment, drawList);
        benchmark::DoNotOptimize(drawList.instances.data());
    }
}

}  // namespace bench
