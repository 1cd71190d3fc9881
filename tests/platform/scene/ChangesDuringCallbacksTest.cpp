// The scene changed from inside callbacks: creations, destructions and re-parenting take effect without
// breaking the walk that is running. Run under AddressSanitizer, these also prove that nothing dangles.

#include "platform/app/Engine.h"
#include "platform/app/Log.h"
#include "platform/scene/Probe.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

using probe::Probe;
using probe::ProbeEvents;
using Events = std::vector<std::string>;

// A coroutine that finishes without doing anything, there only to have something to start on a
// destroyed probe.
Routine Nothing() { co_return; }

class ChangesDuringCallbacks : public testing::Test {
protected:
    Engine engine;
    ProbeEvents events;

    // Runs `act` once, the first time `probe` receives `callback`.
    static void Once(Probe* probe, std::string_view callback, std::function<void(Probe&)> act) {
        // The closure owns the action and the done flag, hence mutable. The callback name is kept
        // as a view, so pass a string literal or something else that outlives the probe's
        // reaction.
        probe->react = [callback, act = std::move(act), done = false](Probe& self,
                                                                      std::string_view c) mutable {
            if (done || c != callback) return;
            // Set before the action runs, so an action that sets off the same callback on this
            // probe again does not repeat itself.
            done = true;
            act(self);
        };
    }
};

TEST_F(ChangesDuringCallbacks, ObjectsCreatedInUpdateJoinTheNextWalk) {
    Probe* spawner = probe::AddProbe("Spawner");
    Once(spawner, "Update", [](Probe&) {
        for (int i = 0; i < 50; ++i) probe::AddProbe("Spawned" + std::to_string(i));  // grows the lists
    });
    engine.RunFrame(0.01f);
    // The 50 new probes miss both Update and LateUpdate of the frame that created them.
    EXPECT_EQ(Events{"Spawner.Update"}, Probe::EventsOf("Update"));
    EXPECT_EQ(Events{"Spawner.LateUpdate"}, Probe::EventsOf("LateUpdate"));
    events.Clear();
    engine.RunFrame(0.01f);
    // 51 is the spawner plus its 50 probes. Start counts only 50 because the spawner's own ran
    // before Clear.
    EXPECT_EQ(51u, Probe::EventsOf("Update").size());
    EXPECT_EQ(50u, Probe::EventsOf("Start").size());
}

TEST_F(ChangesDuringCallbacks, ObjectsDestroyedInUpdateAreSkippedAtOnce) {
    Probe* first = probe::AddProbe("First");
    Probe* second = probe::AddProbe("Second");
    Probe* third = probe::AddProbe("Third");
    // The two ways of destroying differ in when the teardown runs. Third gets its OnDisable and
    // OnDestroy inside First's update, while Second gets them at the end of the frame, after
    // First.LateUpdate. Neither may receive Start or Update in between, although both were due in
    // this walk.
    Once(first, "Update", [&](Probe&) {
        Destroy(second->gameObject());
        DestroyImmediate(third->gameObject());
    });
    events.Clear();
    engine.RunFrame(0.01f);
    EXPECT_EQ((Events{"First.Start", "First.Update", "Third.OnDisable", "Third.OnDestroy", "First.LateUpdate",
                      "Second.OnDisable", "Second.OnDestroy"}),
              *events);
}

TEST_F(ChangesDuringCallbacks, ABehaviourCanDestroyItsOwnObjectAndFinishItsCallback) {
    Probe* self = probe::AddProbe("Self");
    Once(self, "Update", [](Probe& p) {
        Destroy(p.gameObject());
        p.number = 42;  // still allowed: the object goes at the end of the frame
        EXPECT_FALSE(p.IsAlive());
    });
    engine.RunFrame(0.01f);
    // Only the last two events are compared, since the creation and update events come before
    // them.
    EXPECT_EQ((Events{"Self.OnDisable", "Self.OnDestroy"}), Events(events->end() - 2, events->end()));
    EXPECT_EQ(0u, Probe::EventsOf("LateUpdate").size());
}

TEST_F(ChangesDuringCallbacks, DestroyingPartOfATreeWhileItIsBeingDisabledIsSafe) {
    GameObject* parent = GameObject::Create("Parent");
    Probe* child = probe::AddProbe("Child", parent);
    Probe* sibling = probe::AddProbe("Sibling", parent);
    // The raw pointer must not be used once DestroyImmediate has run; the Ref can still be asked,
    // and then reads as empty.
    Ref<Probe> siblingRef = sibling;
    Once(child, "OnDisable", [&](Probe&) {
        DestroyImmediate(sibling->gameObject());
        GameObject::Create("Newcomer");
    });
    events.Clear();
    parent->SetActive(false);
    EXPECT_FALSE(siblingRef);
    // The parent's walk had still to reach Sibling when it was destroyed, so its single OnDisable
    // comes from the destruction and must not be repeated by the walk.
    EXPECT_EQ((Events{"Child.OnDisable", "Sibling.OnDisable", "Sibling.OnDestroy"}), *events);
    EXPECT_NE(nullptr, GameObject::Find("Newcomer"));
    // Newcomer is created as a root, so the parent only loses Sibling and goes from two children
    // to one.
    EXPECT_EQ(1u, parent->transform()->childCount());
    parent->SetActive(true);
    EXPECT_EQ("Child.OnEnable", events->back());
}

TEST_F(ChangesDuringCallbacks, CallbacksDuringTeardownCanCreateDestroyAndReparent) {
    GameObject* tree = GameObject::Create("Tree");
    Probe* branch = probe::AddProbe("Branch", tree);
    Probe* leaf = probe::AddProbe("Leaf", branch->gameObject());
    Probe* outsider = probe::AddProbe("Outsider");
    Probe* bystander = probe::AddProbe("Bystander");
    LogCapture log;
    Once(branch, "OnDestroy", [&](Probe&) {
        // The dying tree cannot be changed any more; everything else can.
        leaf->transform()->SetParent(outsider->transform());
        EXPECT_EQ(nullptr, leaf->gameObject()->AddComponent<Probe>());
        // The order matters: Outsider is moved first, so destroying Bystander takes it along.
        // Their OnDestroy events then come parent first, after those of the dying tree.
        outsider->transform()->SetParent(bystander->transform());
        Destroy(bystander->gameObject());
        probe::AddProbe("Sapling");
    });
    Destroy(tree);
    engine.RunFrame(0.01f);
    EXPECT_EQ(nullptr, GameObject::Find("Tree"));
    EXPECT_EQ(nullptr, GameObject::Find("Outsider"));  // went with the bystander it was moved under
    EXPECT_NE(nullptr, GameObject::Find("Sapling"));
    // The bystander, destroyed during the teardown, goes in the same end-of-frame pass.
    EXPECT_EQ((Events{"Branch.OnDestroy", "Leaf.OnDestroy", "Bystander.OnDestroy", "Outsider.OnDestroy"}),
              Probe::EventsOf("OnDestroy"));
    EXPECT_EQ(2u, log.lines().size());  // the refused re-parenting and the refused component
    engine.RunFrame(0.01f);
    Events updates = Probe::EventsOf("Update");
    // Stops the test here if nothing was updated, because back() on an empty vector is undefined.
    ASSERT_FALSE(updates.empty());
    EXPECT_EQ("Sapling.Update", updates.back());
}

TEST_F(ChangesDuringCallbacks, ReparentingAndTogglingDuringAWalkAffectOnlyLaterWalks) {
    Probe* mover = probe::AddProbe("Mover");
    Probe* shelfProbe = probe::AddProbe("Shelf");
    Probe* boxed = probe::AddProbe("Boxed");
    Once(mover, "Update", [&](Probe&) {
        // Shelf is off when Boxed is moved under it, so the move disables Boxed and the last call
        // enables both again. Being active once more by the time the walk would reach them is not
        // enough to be updated in this frame.
        shelfProbe->gameObject()->SetActive(false);
        boxed->transform()->SetParent(shelfProbe->transform());
        shelfProbe->gameObject()->SetActive(true);
    });
    engine.RunFrame(0.01f);
    // Shelf and Boxed went off and on again within Mover's update: they rejoin the walk next time.
    EXPECT_EQ(Events{"Mover.Update"}, Probe::EventsOf("Update"));
    events.Clear();
    engine.RunFrame(0.01f);
    EXPECT_EQ((Events{"Mover.Update", "Shelf.Update", "Boxed.Update"}), Probe::EventsOf("Update"));
    EXPECT_EQ(shelfProbe->transform(), boxed->transform()->parent());
}

TEST_F(ChangesDuringCallbacks, InstantiatingTheRunningObjectDuringItsUpdateIsSafe) {
    Probe* original = probe::AddProbe("Breeder");
    original->number = 3;
    Once(original, "Update", [](Probe& self) {
        for (int i = 0; i < 20; ++i) Instantiate(self.gameObject());
    });
    engine.RunFrame(0.01f);
    std::vector<Probe*> all = FindObjectsOfType<Probe>();
    // 21 is the original plus 20 copies, and each must carry the number 3 set before the update.
    EXPECT_EQ(21u, all.size());
    for (Probe* p : all) EXPECT_EQ(3, p->number);
}

TEST_F(ChangesDuringCallbacks, NullAndDestroyedObjectsGiveAWarningOrNothingNeverACrash) {
    GameObject* gone = GameObject::Create("Gone");
    Probe* goneProbe = gone->AddComponent<Probe>();
    // This only marks the object, which goes at the end of the frame. No frame runs until the end
    // of the test, so the calls below can still use both pointers.
    Destroy(gone);
    GameObject* alive = GameObject::Create("Alive");
    LogCapture log;

    Destroy(nullptr);
    DestroyImmediate(nullptr);
    Destroy(gone);
    // Must not tear down an object that is already marked, because the calls further down go on
    // using it.
    DestroyImmediate(gone);
    DontDestroyOnLoad(nullptr);
    DontDestroyOnLoad(gone);
    EXPECT_TRUE(log.lines().empty());  // these are quietly nothing

    gone->SetActive(false);
    EXPECT_EQ(nullptr, gone->AddComponent<Probe>());
    alive->transform()->SetParent(gone->transform());
    gone->transform()->SetParent(alive->transform());
    EXPECT_EQ(nullptr, Instantiate(gone));
    // A transform cannot be destroyed apart from its object: the call is refused with a warning,
    // and the object must still be alive after the next frame.
    Destroy(alive->transform());
    StartRoutine(*goneProbe, Nothing());
    // One warning for each of the seven calls since the log was found empty, from SetActive to
    // StartRoutine.
    EXPECT_EQ(7u, log.lines().size());
    for (const LogLine& line : log.lines()) EXPECT_EQ(LogLevel::Warning, line.level) << line.text;

    EXPECT_EQ(nullptr, alive->transform()->parent());
    EXPECT_TRUE(alive->IsAlive());
    engine.RunFrame(0.01f);
    EXPECT_TRUE(alive->IsAlive());
}

}  // namespace
}  // namespace platform
