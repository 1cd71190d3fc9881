// The animation stage's cost: 30 doctors from the real template, each playing one of the six states of the
// humanoid controller, with both hands held on two handles by IK (or left to the clips, for comparison), one
// headless frame of 1/60 s per iteration. The assets are the ones the build puts beside this program.

#include "BenchAssets.h"

#include "platform/anim/AnimationService.h"
#include "platform/anim/Animator.h"
#include "platform/anim/sandbox/AnimationSandbox.h"
#include "platform/app/Engine.h"
#include "platform/assets/AssetDatabase.h"

#include <benchmark/benchmark.h>


namespace {

using namespace platform;

Transform* FindBelow(Transform& root, std::string_view name) {
    for (Transform* child : root.children()) {
        if (child->name() == name) return child;
        if (Transform* below = FindBelow(*child, name)) return below;
    }
    return nullptr;
}

void BM_AnimatedHumanoids(benchmark::State& state) {
    const int count = 30;
    const bool holdHands = state.range(0) != 0;
    std::optional<EngineSettings> settings = bench::SettingsWithBuildAssets();
    if (!settings) {
        state.SkipWithError("no project settings beside the program");
        return;
    }
    Engine engine(*settings);
    auto* doctor = Resources::Load<GameObject>("Characters/Models/Doctor");
    if (!doctor) {
        state.SkipWithError("no doctor template");
        return;
    }
    for (int i = 0; i < count; ++i) {
        Vector3 at{static_cast<float>(i % 6) * 1.5f, 0, static_cast<float>(i / 6) * 2.0f};
        GameObject* copy = Instantiate(doctor);
        copy->transform()->SetPosition(at);
        GameObject* model = FindBelow(*copy->transform(), "Doctor Root")->gameObject();
        auto* sandbox = model->AddComponent<AnimationSandbox>();
        sandbox->firstState = sandbox->lastState = i % 6;
        if (!holdHands) continue;
        for (float side : {-1.0f, 1.0f}) {
            GameObject* handle = GameObject::Create("Handle");
            handle->transform()->SetPosition(at + Vector3(0.26f * side, 1.02f, 0.3f));
            (side < 0 ? sandbox->leftHandle : sandbox->rightHandle) = handle->transform();
        }
    }
    const float frame = 1.0f / 60;
    for (int i = 0; i < 30; ++i) engine.RunFrame(frame);

    for (auto _ : state) engine.RunFrame(frame);

    state.counters["animators"] = static_cast<double>(engine.service<AnimationService>().animatorCount());
    const double humanoidFrames = static_cast<double>(state.iterations()) * count;
    state.counters["per_humanoid"] =
        benchmark::Counter(humanoidFrames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AnimatedHumanoids)->ArgName("ik")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
