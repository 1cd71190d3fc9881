// The renderer with 2,000 mesh renderers, as a busy course has: frames per second drawn offscreen at
// 540 x 960 under whatever GL the machine has, and the CPU time to build one frame's draw list.

#include "BenchDrawList.h"

#include "platform/app/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Display.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"

#include <benchmark/benchmark.h>

namespace {

using namespace platform;

constexpr int Objects = 2000;

// A course of 2,000 blocks, spheres and posts in five colours ahead of a camera that looks down it.
void BuildCourse() {
    GameObject* camera = GameObject::Create("Main Camera");
    camera->SetTag("MainCamera");
    camera->transform()->SetPosition({0, 5, -8});
    camera->transform()->SetEulerAngles({22, 0, 0});
    camera->AddComponent<Camera>();
    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetEulerAngles({50, -30, 0});
    sun->AddComponent<Light>();
    GameObject::Create("Settings")->AddComponent<RenderSettings>();
    CreatePrimitive(PrimitiveType::Plane)->transform()->SetLocalScale({4, 1, 40});

    const PrimitiveType shapes[] = {PrimitiveType::Cube, PrimitiveType::Sphere, PrimitiveType::Cylinder};
    const Color colors[] = {{0.9f, 0.25f, 0.2f, 1}, {0.25f, 0.55f, 0.95f, 1}, {1, 0.8f, 0.2f, 1}, {1, 1, 1, 1},
                            {0.4f, 0.8f, 0.4f, 1}};
    std::vector<Material*> materials;
    for (const Color& color : colors) {
        Material* material = Material::NewInstance(*Material::Default());
        material->color = color;
        materials.push_back(material);
    }
    for (int i = 0; i < Objects; ++i) {
        GameObject* object = CreatePrimitive(shapes[i % 3]);
        object->transform()->SetPosition(
            {static_cast<float>(i % 10) - 4.5f, 0.5f, static_cast<float>(i / 10) * 0.9f});
        object->transform()->SetLocalScale({0.4f, 0.4f, 0.4f});
        object->GetComponent<MeshRenderer>()->SetSharedMaterial(materials[static_cast<size_t>(i) % materials.size()]);
    }
}

void BM_DrawListOf2000Renderers(benchmark::State& state) {
    Engine engine;
    BuildCourse();
    DrawList drawList;
    bench::BuildDrawListEachIteration(state, engine, drawList);
    state.counters["instances"] = static_cast<double>(drawList.instances.size());
    state.counters["batches"] = static_cast<double>(drawList.batches.size());
}
BENCHMARK(BM_DrawListOf2000Renderers)->Unit(benchmark::kMicrosecond);

void BM_OffscreenFrameWith2000Renderers(benchmark::State& state) {
    Engine engine;
    WindowSettings settings;
    settings.offscreen = true;
    std::string error;
    auto display = Display::Open(engine, settings, error);
    if (!display) {
        state.SkipWithError(("no GL context: " + error).c_str());
        return;
    }
    BuildCourse();
    engine.RunFrame(1.0f / 60);
    display->renderer().ReadPixels();  // waits for the GPU, so the timing starts from an idle pipeline
    for (auto _ : state) {
        engine.RunFrame(1.0f / 60);
        display->Present();
    }
    display->renderer().ReadPixels();
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draws"] = display->renderer().drawCalls();
}
BENCHMARK(BM_OffscreenFrameWith2000Renderers)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

}  // namespace
