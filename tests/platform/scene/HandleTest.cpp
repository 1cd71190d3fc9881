/*
 * Checks that a Ref reads null as soon as its target is destroyed, whether the target goes at the
 * end of the frame or at once, and that it stays null when another object takes over the slot.
 * Each test builds an Engine before creating objects. Tests that look at callbacks also hold a
 * ProbeEvents, which empties the list shared by the probes at both ends of the test, so nothing
 * leaks from one test into the next.
 */
#include "platform/app/Engine.h"
#include "platform/scene/Probe.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

using probe::Probe;
using probe::ProbeEvents;

TEST(Handles, ReadNullAtOnceAfterDeferredDestroyAndTheObjectGoesAtTheEndOfTheFrame) {
    Engine engine;
    ProbeEvents events;
    Probe* probe = probe::AddProbe("Crate");
    Ref<GameObject> object = probe->gameObject();
    Ref<Probe> component = probe;
    Ref<Transform> transform = probe->transform();
    // Taken before Destroy as the baseline for two checks: the same count right after the call,
    // one less once the frame has run.
    size_t objectsBefore = engine.world().objectCount();

    Destroy(probe->gameObject());

    EXPECT_FALSE(object);
    EXPECT_FALSE(component);
    EXPECT_FALSE(transform);
    EXPECT_TRUE(object == nullptr);
    EXPECT_THROW(object->name(), MissingReference);
    EXPECT_THROW((void)*component, MissingReference);
    EXPECT_EQ(nullptr, GameObject::Find("Crate"));
    // The raw pointer may still be used here because the object is held until the frame ends.
    // After RunFrame only the refs are read.
    EXPECT_FALSE(probe->isActiveAndEnabled());
    // Still held until the end of the frame, and told nothing yet.
    EXPECT_EQ(objectsBefore, engine.world().objectCount());
    EXPECT_EQ(0u, probe::Probe::EventsOf("OnDestroy").size());

    engine.RunFrame(1.0f / 60);
    // Only the tail is compared, because creating the probe recorded events too.
    EXPECT_EQ((std::vector<std::string>{"Crate.OnDisable", "Crate.OnDestroy"}),
              std::vector<std::string>(events->end() - 2, events->end()));
    EXPECT_EQ(objectsBefore - 1, engine.world().objectCount());
    EXPECT_FALSE(object);
}

TEST(Handles, ReadNullAfterDestroyImmediateWhichRunsTheEndStepsAtOnce) {
    Engine engine;
    ProbeEvents events;
    Probe* probe = probe::AddProbe("Crate");
    Ref<GameObject> object = probe->gameObject();
    Ref<Probe> component = probe;
    // Drops the creation events so that the whole list can be compared below.
    events.Clear();

    DestroyImmediate(probe->gameObject());

    EXPECT_FALSE(object);
    EXPECT_FALSE(component);
    EXPECT_EQ((std::vector<std::string>{"Crate.OnDisable", "Crate.OnDestroy"}), *events);
    EXPECT_EQ(nullptr, GameObject::Find("Crate"));
}

TEST(Handles, AHandleToAReusedSlotStillReadsNull) {
    Engine engine;
    GameObject* first = GameObject::Create("First");
    Ref<GameObject> stale = first;
    Ref<Transform> staleTransform = first->transform();
    // Copied by value while the object exists, since `first` must not be followed after
    // DestroyImmediate.
    Handle old = first->handle();
    DestroyImmediate(first);

    // Freed slots are handed out again; keep creating until the old index comes back.
    GameObject* reuser = nullptr;
    for (int i = 0; i < 8 && !reuser; ++i) {
        GameObject* candidate = GameObject::Create("Second");
        // Object and transform each have a handle, so the old index may come back as either one.
        if (candidate->handle().index == old.index || candidate->transform()->handle().index == old.index)
            reuser = candidate;
    }
    ASSERT_NE(nullptr, reuser);
    EXPECT_FALSE(stale);
    EXPECT_FALSE(staleTransform);
    // The index is live again, yet the old handle must not lead to the new occupant.
    EXPECT_EQ(nullptr, Object::Resolve(old));
    Ref<GameObject> fresh = reuser;
    EXPECT_EQ(reuser, fresh.get());
    EXPECT_FALSE(stale == fresh);
}

TEST(Handles, DestroyingOneComponentLeavesItsObject) {
    Engine engine;
    ProbeEvents events;
    Probe* probe = probe::AddProbe("Crate");
    GameObject* object = probe->gameObject();
    Ref<Probe> component = probe;

    Destroy(probe);
    EXPECT_FALSE(component);
    EXPECT_EQ(nullptr, object->GetComponent<Probe>());
    EXPECT_FALSE(probe->isActiveAndEnabled());
    engine.RunFrame(1.0f / 60);

    EXPECT_TRUE(object->IsAlive());
    EXPECT_EQ(nullptr, object->GetComponent<Probe>());
    EXPECT_EQ(1u, object->components().size());  // only the transform is left
    EXPECT_EQ(1u, Probe::EventsOf("OnDestroy").size());
    // Destroyed before the frame began, so the frame must not update it.
    EXPECT_EQ(0u, Probe::EventsOf("Update").size());
}

TEST(Handles, ADefaultOrNullRefIsNullAndComparesByTarget) {
    Engine engine;
    Ref<GameObject> none;
    EXPECT_FALSE(none);
    EXPECT_THROW(none->name(), MissingReference);
    GameObject* go = GameObject::Create("A");
    Ref<GameObject> a = go, b = go;
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(a == go);
    // A Ref to a derived type converts to a Ref to its base and keeps the target.
    Ref<Component> widened = Ref<Transform>(go->transform());
    EXPECT_EQ(static_cast<Component*>(go->transform()), widened.get());
}

}  // namespace
}  // namespace platform
