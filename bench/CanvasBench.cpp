// The CPU time of one frame of a canvas with 300 elements: laying it out on the screen and building the
// overlay it draws, which lays it out again (goal: under 0.2 ms). Twenty panels, each a faded group with a
// sprite background, ten sprite icons and four text labels; in the second case the labels' texts and an
// icon's place change every frame, as counters and tweens make them do.

#include "platform/app/Engine.h"
#include "platform/app/Screen.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/render/Font.h"
#include "platform/render/OverlayList.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasService.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace platform;

RectTransform* AddElement(Transform* parent, Vector2 size, Vector2 position) {
    GameObject* object = GameObject::Create("Element");
    object->transform()->SetParent(parent, false);
    auto* rect = object->AddComponent<RectTransform>();
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(position);
    return rect;
}

struct Interface {
    std::vector<Text*> texts;
    std::vector<Transform*> icons;
    size_t elements = 0;
};

Interface Build() {
    Interface built;
    GameObject* root = GameObject::Create("Canvas");
    root->AddComponent<RectTransform>();
    root->AddComponent<Canvas>();
    Sprite* panel = nullptr;
    Sprite* coin = nullptr;
    for (Object* object : Resources::LoadAll("ui"))
        if (auto* sprite = dynamic_cast<Sprite*>(object)) {
            if (sprite->name() == "panel") panel = sprite;
            if (sprite->name() == "coin") coin = sprite;
        }
    for (int p = 0; p < 20; ++p) {
        RectTransform* group =
            AddElement(root->transform(), {1000, 90}, {0, 900.0f - 90 * static_cast<float>(p)});
        group->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.9f;
        group->gameObject()->AddComponent<Image>()->sprite = panel;
        ++built.elements;
        for (int i = 0; i < 10; ++i) {
            RectTransform* icon =
                AddElement(group->transform(), {50, 50}, {-450.0f + 60 * static_cast<float>(i), 0});
            icon->gameObject()->AddComponent<Image>()->sprite = coin;
            built.icons.push_back(icon->transform());
            ++built.elements;
        }
        for (int t = 0; t < 4; ++t) {
            RectTransform* label =
                AddElement(group->transform(), {110, 60}, {180.0f + 110 * static_cast<float>(t), 0});
            Text* text = label->gameObject()->AddComponent<Text>();
            text->text = "Level " + std::to_string(p * 4 + t);
            text->fontSize = 28;
            built.texts.push_back(text);
            ++built.elements;
        }
    }
    return built;
}

// The build's asset folder lies beside the benchmark program.
EngineSettings BuildAssets() {
    EngineSettings settings;
    settings.assetRoot = AssetRoot(std::filesystem::read_symlink("/proc/self/exe").parent_path() / "assets");
    return settings;
}

void BM_CanvasFrame(benchmark::State& state) {
    Engine engine(BuildAssets());
    engine.service<Screen>().SetSize({1080, 1920});
    Interface built = Build();
    if (!DefaultFont()) {
        state.SkipWithError("no font in the build's assets beside the program");
        return;
    }
    const bool changing = state.range(0) != 0;
    OverlayList list;
    int frame = 0;
    for (auto _ : state) {
        if (changing) {
            ++frame;
            for (Text* text : built.texts) text->text = std::to_string(frame);
            built.icons[static_cast<size_t>(frame) % built.icons.size()]->SetLocalPosition(
                {static_cast<float>(frame % 100), 0, 0});
        }
        // The frame's layout in the Cameras stage, then the overlay's in the Render stage.
        CanvasService::Current().LayOut();
        list.Begin({1080, 1920});
        CanvasService::Current().AddOverlay(list);
        benchmark::DoNotOptimize(list.vertices().data());
    }
    if (built.elements != 300) state.SkipWithError("the canvas should have 300 elements");
    state.counters["quads"] = static_cast<double>(list.quadCount());
    state.counters["batches"] = static_cast<double>(list.batches().size());
}

BENCHMARK(BM_CanvasFrame)->ArgName("changing")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
