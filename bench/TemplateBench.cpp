// Templates: building a 500-object template from its file text (cold, goal under 5 ms) and making a live
// copy of it (goal under 2 ms).

#include "platform/app/Engine.h"
#include "platform/assets/JsonText.h"
#include "platform/assets/TemplateLoader.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/World.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

namespace {

using namespace platform;

// Carries one field each of an integer, a float, a vector and a reference, so that building and
// copying have every one of these kinds to handle.
class Marker : public Behaviour {
    PLATFORM_COMPONENT(Marker)

public:
    int id = 0;
    float speed = 1;
    Vector3 offset{0, 0, 0};
    Ref<Transform> anchor;
    // These names are the keys that CourseText writes and must stay in step with it: sections give
    // `speed`, pieces give `id`, `offset` and `anchor`.
    void VisitFields(FieldVisitor& v) override {
        Behaviour::VisitFields(v);
        v.Field("id", id);
        v.Field("speed", speed);
        v.Field("offset", offset);
        v.Field("anchor", anchor);
    }
};

// A course of 50 sections of 9 objects each plus their parents: 500 objects with a component each.
std::string CourseText() {
    nlohmann::json sections = nlohmann::json::array();
    for (int s = 0; s < 50; ++s) {
        nlohmann::json pieces = nlohmann::json::array();
        for (int p = 0; p < 9; ++p) {
            // Piece 4 of section 3 lies at {2, 0, 30} and its anchor names "Section 3", its own
            // parent. Section names are unique, while piece names repeat in every section. The
            // JSON library turns a braced list of string-keyed pairs into an object, so the extra
            // braces around a component make a one-element array.
            pieces.push_back({{"name", "Piece " + std::to_string(p)},
                              {"position", {p * 0.5, 0, s * 10}},
                              {"components", {{{"type", "Marker"}, {"id", p}, {"offset", {1, 2, 3}},
                                               {"anchor", {{"ref", "Section " + std::to_string(s)}}}}}}});
        }
        sections.push_back({{"name", "Section " + std::to_string(s)},
                            {"components", {{{"type", "Marker"}, {"speed", 2.5}}}},
                            {"children", pieces}});
    }
    return nlohmann::json{{"name", "Course"}, {"children", sections}}.dump();
}

// Members are initialised in the order declared, and that order matters: `storage` is created in
// the engine's world, and `context` takes both `settings` and `storage`. The two loaders return
// null because the course names no nested template or other asset.
struct Fixture {
    Engine engine;
    ProjectSettings settings;
    Scene& storage = engine.world().CreateScene("bench", false);
    TemplateContext context{settings, storage, [](std::string_view, AssetErrors&) { return nullptr; },
                            [](std::string_view, std::string&) { return nullptr; }};
    std::string text = CourseText();

    // Parses the text anew on every call, so the cold timing covers JSON parsing as well as
    // building. Gives null if either step fails; the collected errors end with the call.
    GameObject* Build() {
        AssetErrors errors;
        auto document = ParseJson("Course.json", text, errors);
        return document ? BuildTemplate("Course.json", *document, "Course", context, errors) : nullptr;
    }
};

void BM_TemplateBuildCold(benchmark::State& state) {
    Fixture fixture;
    for (auto _ : state) {
        GameObject* root = fixture.Build();
        // Destroying the tree is kept out of the timing, yet done each iteration so that the world
        // does not grow as the benchmark runs.
        state.PauseTiming();
        if (!root) state.SkipWithError("the course template does not build");
        fixture.engine.world().DestroyImmediate(root);
        state.ResumeTiming();
    }
    // One root, 50 sections and 50 * 9 = 450 pieces. The root is the one object without a
    // component.
    state.counters["objects"] = static_cast<double>(501);
}
BENCHMARK(BM_TemplateBuildCold)->Unit(benchmark::kMillisecond);

void BM_TemplateInstantiate(benchmark::State& state) {
    Fixture fixture;
    // Built once, before the loop, so parsing and building stay out of the copy's time.
    GameObject* root = fixture.Build();
    if (!root) state.SkipWithError("the course template does not build");
    for (auto _ : state) {
        GameObject* copy = fixture.engine.world().Instantiate(root);
        state.PauseTiming();
        fixture.engine.world().DestroyImmediate(copy);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TemplateInstantiate)->Unit(benchmark::kMillisecond);

}  // namespace

// Registers the class under the type name that the course text gives for its components.
PLATFORM_REGISTER_COMPONENT(Marker)
