// One TweenManager tick with 10,000 live move tweens, each on its own transform.

#include "platform/app/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween/Tweens.h"

#include <benchmark/benchmark.h>

namespace {

void BM_TweenTick(benchmark::State& state) {
    platform::Engine engine;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        platform::Transform* transform = platform::GameObject::Create("Mover")->transform();
        transform->SetPosition({static_cast<float>(i), 0, 0});
        // Endless loops keep every tween live however many iterations the benchmark runs.
        platform::MoveTo(*transform, {static_cast<float>(i), 5, 10}, 2.0f)->SetLoops(-1);
    }
    platform::TweenManager& tweens = engine.tweens();
    tweens.BeginFrame();  // takes the new tweens in
    tweens.Tick(1.0f / 60);  // and starts them

    for (auto _ : state) tweens.Tick(1.0f / 60);

    if (tweens.activeCount() != static_cast<size_t>(count)) state.SkipWithError("tweens ended early");
    state.SetItemsProcessed(state.iterations() * count);
}

BENCHMARK(BM_TweenTick)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
