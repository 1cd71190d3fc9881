// Copying a 500-object template: every object has its transform and two small components with a few
// fields and a reference, one into the tree (remapped in the copy) and one out of it.

#include "platform/app/Engine.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// Times the copying of an object tree, once with the copy's teardown left out of the clock and
// once with it counted. BuildTemplate gives each node one Marker and one Mover, whose VisitFields
// overrides pass their fields to a visitor by name. Both benchmarks start an engine, create a goal
// object, build the template once and then copy that same template in every iteration. Each copy
// is destroyed before the next is made, so copies don't pile up in the world.
class Marker : public platform::Behaviour {
    PLATFORM_COMPONENT(Marker)

public:
    int points = 10;
    float radius = 1.5f;
    std::string label = "marker";
    platform::Ref<platform::GameObject> parentObject;  // inside the tree

    void VisitFields(platform::FieldVisitor& visitor) override {
        Behaviour::VisitFields(visitor);
        visitor.Field("points", points);
        visitor.Field("radius", radius);
        visitor.Field("label", label);
        visitor.Field("parentObject", parentObject);
    }
};

class Mover : public platform::Behaviour {
    PLATFORM_COMPONENT(Mover)

public:
    platform::Vector3 velocity{0, 0, 1};
    bool loop = true;
    float speed = 2;
    platform::Ref<platform::Transform> goal;  // outside the tree

    void VisitFields(platform::FieldVisitor& visitor) override {
        Behaviour::VisitFields(visitor);
        visitor.Field("velocity", velocity);
        visitor.Field("loop", loop);
        visitor.Field("speed", speed);
        visitor.Field("goal", goal);
    }
};

// A tree of `count` objects, eight children to a node, in a template scene.
platform::GameObject* BuildTemplate(platform::World& world, int count, platform::Transform* goal) {
    platform::Scene& templates = world.CreateScene("Templates", false);
    std::vector<platform::GameObject*> objects;
    for (int i = 0; i < count; ++i) {
        platform::GameObject* go = world.CreateObject("Node" + std::to_string(i), &templates);
        // Node i hangs under node (i - 1) / 8: nodes 1 to 8 under node 0, node 9 under node 1,
        // node 499 under node 62. A parent's index is always lower than its child's, so it is
        // already in `objects`.
        if (i > 0) go->transform()->SetParent(objects[static_cast<size_t>((i - 1) / 8)]->transform(), false);
        go->transform()->SetLocalPosition({static_cast<float>(i % 8), 0, 1});
        auto* marker = go->AddComponent<Marker>();
        // The root has no parent and refers to itself, which keeps its reference inside the tree
        // too.
        marker->parentObject = i > 0 ? objects[static_cast<size_t>((i - 1) / 8)] : go;
        go->AddComponent<Mover>()->goal = goal;
        objects.push_back(go);
    }
    return objects.front();
}

void BM_Instantiate(benchmark::State& state) {
    platform::Engine engine;
    // Created apart from the template tree and shared by every Mover in it.
    platform::Transform* goal = platform::GameObject::Create("Goal")->transform();
    const int count = static_cast<int>(state.range(0));
    platform::GameObject* original = BuildTemplate(engine.world(), count, goal);

    for (auto _ : state) {
        platform::GameObject* copy = platform::Instantiate(original);
        benchmark::DoNotOptimize(copy);
        state.PauseTiming();
        // Each node carries exactly one Mover, so a full copy of 500 nodes yields 500. The search
        // and the teardown run with the clock stopped.
        if (copy->GetComponentsInChildren<Mover>().size() != static_cast<size_t>(count))
            state.SkipWithError("the copy is incomplete");
        platform::DestroyImmediate(copy);
        state.ResumeTiming();
    }
    // Counts objects, not copies: 10 iterations of 500 report 5000 items.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * count);
}

void BM_InstantiateAndDestroy(benchmark::State& state) {
    platform::Engine engine;
    platform::Transform* goal = platform::GameObject::Create("Goal")->transform();
    platform::GameObject* original = BuildTemplate(engine.world(), static_cast<int>(state.range(0)), goal);

    // Without pauses, the measured time includes the teardown but none of the cost of stopping and
    // restarting the clock.
    for (auto _ : state) platform::DestroyImmediate(platform::Instantiate(original));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

BENCHMARK(BM_Instantiate)->Arg(500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InstantiateAndDestroy)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace
