// libFuzzer target for the template loader: any bytes given as a template file must load or be refused
// with faults, never crash, and a template that loads must copy and come alive cleanly.

#include "platform/app/Engine.h"
#include "platform/app/Log.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/JsonText.h"
#include "platform/assets/TemplateLoader.h"
#include "platform/scene/World.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace {

// One engine for the whole run, loading nested templates from the real assets when MEDEVAC_ASSETS is set.
platform::Engine& FuzzEngine() {
    static std::unique_ptr<platform::Engine> engine = [] {
        platform::Log::SetEchoToStandardError(false);
        platform::EngineSettings settings;
        if (const char* assets = std::getenv("MEDEVAC_ASSETS")) {
            platform::AssetRoot root(assets);
            platform::AssetErrors ignored;
            settings.project = platform::LoadProjectSettings(root, ignored).value_or(platform::ProjectSettings{});
            settings.assetRoot = root;
        }
        return std::make_unique<platform::Engine>(settings);
    }();
    return *engine;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::Engine& engine = FuzzEngine();
    platform::World& world = engine.world();
    platform::AssetErrors errors;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::optional<nlohmann::json> document = platform::ParseJson("fuzz.json", text, errors);
    if (!document) return 0;

    platform::Scene& storage = world.CreateScene("fuzz", false);
    platform::TemplateContext context{
        engine.projectSettings(), storage,
        [&engine](std::string_view path, platform::AssetErrors& nested) -> platform::GameObject* {
            return dynamic_cast<platform::GameObject*>(engine.assets().Load(path, nested));
        },
        [&engine](std::string_view path, std::string&) { return engine.assets().Load(path); }};
    if (platform::GameObject* root = platform::BuildTemplate("fuzz.json", *document, "fuzz", context, errors)) {
        platform::GameObject* copy = world.Instantiate(root);
        engine.RunFrame(1.0f / 60.0f);
        world.DestroyImmediate(copy);
    }
    world.UnloadScene(storage);
    engine.RunFrame(1.0f / 60.0f);
    return 0;
}
