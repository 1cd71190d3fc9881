#include "PhysicsFixture.h"
#include "platform/physics/sandbox/VelocityDriver.h"
#include "platform/tween/Tweens.h"

namespace physics_test {
namespace {

using Heard = std::vector<std::string>;

class TriggerTest : public PhysicsTest {
protected:
    // A gate across the course at z 9.5 to 10.5, listening.
    ContactLog* Gate() {
        GameObject* gate = TriggerBox("Gate", {0, 1.5f, 10}, {6, 3, 1});
        return gate->AddComponent<ContactLog>();
    }
    // Trigger events only: the capsule also touches the ground.
    static Heard TriggerEvents(const ContactLog& log) {
        Heard found;
        for (const std::string& e : log.heard)
            if (e.rfind("hit ", 0) != 0) found.push_back(e);
        return found;
    }
};

TEST_F(TriggerTest, RunningCapsuleEntersOnceAndLeavesOnceWhereItCrossesTheEdges) {
    Ground();
    ContactLog* gate = Gate();
    GameObject* runner = Capsule("Runner", {0, 0, 0});
    runner->AddComponent<VelocityDriver>();
    auto* runnerLog = runner->AddComponent<ContactLog>();
    float enteredAt = 0, leftAt = 0;
    gate->react = [&](ContactLog& self) {
        (self.heard.back() == "enter Runner" ? enteredAt : leftAt) = runner->transform()->position().z;
    };

    ASSERT_TRUE(RunUntil([&] { return runner->transform()->position().z > 20; }));

    EXPECT_EQ(gate->heard, (Heard{"enter Runner", "exit Runner"}));
    EXPECT_EQ(TriggerEvents(*runnerLog), (Heard{"enter Gate", "exit Gate"}));
    // The capsule's front (0.4 m ahead of its centre) reaches 9.5; its back leaves 10.5. Contacts are found
    // at the start of a step, so they are heard within two steps of 16 cm.
    EXPECT_GE(enteredAt, 9.5f - 0.4f);
    EXPECT_LE(enteredAt, 9.5f - 0.4f + 0.35f);
    EXPECT_GE(leftAt, 10.5f + 0.4f);
    EXPECT_LE(leftAt, 10.5f + 0.4f + 0.35f);
}

TEST_F(TriggerTest, KinematicBodyMovedByATweenEntersAndLeaves) {
    ContactLog* gate = Gate();
    GameObject* cart = StaticBox("Cart", {0, 1, 0}, {1, 1, 1});
    cart->AddComponent<Rigidbody>()->SetIsKinematic(true);
    MoveTo(cart->transform(), {0, 1, 20}, 1.0f)->SetEase(Ease::Linear);

    RunSteps(60);

    EXPECT_EQ(cart->transform()->position().z, 20);
    EXPECT_EQ(gate->heard, (Heard{"enter Cart", "exit Cart"}));
}

TEST_F(TriggerTest, TwoStaticCollidersNeverReportEachOther) {
    ContactLog* gate = Gate();
    // One static box lies in the gate from the start, another is dragged through it by its transform.
    GameObject* resting = StaticBox("Resting", {0, 1, 10}, {1, 1, 1});
    resting->AddComponent<ContactLog>();
    GameObject* dragged = StaticBox("Dragged", {0, 1, 0}, {1, 1, 1});
    auto* mover = dragged->AddComponent<Script>();
    bool sawItInside = false;
    mover->fixedUpdate = [&](Script& self) {
        self.transform()->Translate({0, 0, 0.2f}, Space::World);
        for (const RaycastHit& hit : Physics::RaycastAll({2.9f, 1, 10}, {-1, 0, 0}, 3))
            if (hit.collider->name() == "Dragged") sawItInside = true;
    };

    RunSteps(100);

    EXPECT_TRUE(sawItInside) << "the dragged box did pass through the gate";
    EXPECT_TRUE(gate->heard.empty());
    EXPECT_TRUE(resting->GetComponent<ContactLog>()->heard.empty());
}

// Ways for the capsule to stop being in the gate without moving out of it.
struct Departure {
    const char* name;
    std::function<void(GameObject& runner)> leave;
    bool runnerStillListens;  // the capsule's own behaviours can still hear
};

class TriggerDepartureTest : public TriggerTest, public testing::WithParamInterface<Departure> {};

TEST_P(TriggerDepartureTest, PairEndsWithOneExitAndNothingReachesADestroyedBehaviour) {
    const Departure& d = GetParam();
    ContactLog* gate = Gate();
    // Floating in the middle of the gate, without gravity.
    GameObject* runner = Capsule("Runner", {0, 0.5f, 10});
    runner->GetComponent<Rigidbody>()->SetUseGravity(false);
    auto* runnerLog = runner->AddComponent<ContactLog>();
    RunSteps(3);
    ASSERT_EQ(gate->heard, (Heard{"enter Runner"}));

    d.leave(*runner);
    RunSteps(3);

    EXPECT_EQ(gate->heard, (Heard{"enter Runner", "exit Runner"}));
    if (d.runnerStillListens) {
        EXPECT_EQ(runnerLog->heard, (Heard{"enter Gate", "exit Gate"}));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Physics, TriggerDepartureTest,
    testing::Values(Departure{"DestroyedAtTheEndOfTheFrame", [](GameObject& r) { Destroy(&r); }, false},
                    Departure{"DestroyedInAFixedStep",
                              [](GameObject& r) {
                                  r.AddComponent<Script>()->fixedUpdate = [](Script& s) {
                                      Destroy(s.gameObject());
                                  };
                              },
                              false},
                    Departure{"DestroyedAtOnce", [](GameObject& r) { DestroyImmediate(&r); }, false},
                    Departure{"Deactivated", [](GameObject& r) { r.SetActive(false); }, false},
                    Departure{"ColliderDisabled",
                              [](GameObject& r) { r.GetComponent<CapsuleCollider>()->SetEnabled(false); },
                              true},
                    Departure{"ColliderDestroyed",
                              [](GameObject& r) { Destroy(r.GetComponent<CapsuleCollider>()); }, true}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(TriggerTest, DestroyingTheTriggerTellsTheBodyInsideAndNotTheTrigger) {
    ContactLog* gate = Gate();
    GameObject* runner = Capsule("Runner", {0, 0.5f, 10});
    runner->GetComponent<Rigidbody>()->SetUseGravity(false);
    auto* runnerLog = runner->AddComponent<ContactLog>();
    RunSteps(2);
    Destroy(gate->gameObject());
    RunSteps(2);
    EXPECT_EQ(runnerLog->heard, (Heard{"enter Gate", "exit Gate"}));
}

TEST_F(TriggerTest, ACallbackThatDestroysTheOtherSideStopsEveryLaterEventAboutIt) {
    // Two gates overlap around the capsule; the first gate to hear it destroys it at once.
    ContactLog* first = Gate();
    GameObject* secondGate = TriggerBox("Second", {0, 1.5f, 10}, {6, 3, 1});
    auto* second = secondGate->AddComponent<ContactLog>();
    GameObject* runner = Capsule("Runner", {0, 0.5f, 10});
    runner->GetComponent<Rigidbody>()->SetUseGravity(false);
    auto destroyRunner = [&](ContactLog& self) {
        if (self.heard.back() == "enter Runner") DestroyImmediate(runner);
    };
    first->react = destroyRunner;
    second->react = destroyRunner;

    RunSteps(3);

    // Whichever gate heard first got enter and exit; the other heard nothing, the enter was dropped.
    Heard both = first->heard;
    both.insert(both.end(), second->heard.begin(), second->heard.end());
    EXPECT_EQ(both, (Heard{"enter Runner", "exit Runner"}));
}

}  // namespace
}  // namespace physics_test
