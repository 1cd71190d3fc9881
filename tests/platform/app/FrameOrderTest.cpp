/*
 * Drives the engine frame by frame and compares the order of its callbacks with the one expected.
 * Probes write their callbacks into one shared list, and stage hooks can add labels to the same
 * list, which shows where physics, animation and rendering fall among them. The probe tests make
 * the engine first, then the recorder, then the probes, and most clear the list to drop what the
 * setup left in it. Frame lengths are chosen against a fixed step of 0.02: a frame of 0.02
 * completes one step, a frame of 0.01 only half.
 */
#include "platform/app/Engine.h"
#include "platform/app/Log.h"
#include "platform/scene/Probe.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

using probe::Probe;
using probe::ProbeEvents;
using Events = std::vector<std::string>;

// A frame of exactly one fixed step.
constexpr float OneStep = 0.02f;

void RecordStages(Engine& engine) {
    const std::pair<FrameStage, const char*> stages[] = {
        {FrameStage::Input, "[Input]"},          {FrameStage::PhysicsStep, "[PhysicsStep]"},
        {FrameStage::Contacts, "[Contacts]"},    {FrameStage::Animation, "[Animation]"},
        {FrameStage::InverseKinematics, "[IK]"}, {FrameStage::Ragdolls, "[Ragdolls]"},
        {FrameStage::Cameras, "[Cameras]"},      {FrameStage::Render, "[Render]"},
    };
    // The label is copied into the hook, which outlives this function.
    for (auto [stage, label] : stages)
        engine.AddStageHook(stage, [label = std::string(label)] { Probe::Events().push_back(label); });
}

TEST(FrameOrder, ThreeFramesWithABehaviourAddedInUpdateAndOneDestroyedInFixedUpdate) {
    Engine engine;
    ProbeEvents events;
    RecordStages(engine);
    Probe* a = probe::AddProbe("A");
    Probe* b = probe::AddProbe("B");
    Probe* c = probe::AddProbe("C");
    // A Ref goes null as soon as its object is destroyed, while the plain pointer c still reaches
    // the object until the end of the frame; the check in B's reaction relies on both.
    Ref<Probe> cRef = c;
    bool cGoneAtOnce = false;
    a->react = [&](Probe&, std::string_view callback) {
        if (callback == "Update" && Time::frameCount() == 1) probe::AddProbe("D");
    };
    b->react = [&](Probe&, std::string_view callback) {
        if (callback != "FixedUpdate" || Time::frameCount() != 2) return;
        Destroy(c->gameObject());
        cGoneAtOnce = !cRef && !c->isActiveAndEnabled();
    };
    // Drops the OnCreate and OnEnable events of A, B and C, so the list begins with the first
    // frame.
    events.Clear();

    for (int frame = 0; frame < 3; ++frame) engine.RunFrame(OneStep);

    // clang-format off
    const Events expected = {
        // Frame 1: everyone starts just before its first callback; D, added in A's Update, waits a walk.
        "[Input]",
        "A.Start", "A.FixedUpdate", "B.Start", "B.FixedUpdate", "C.Start", "C.FixedUpdate",
        "[PhysicsStep]", "[Contacts]",
        "A.Update", "D.OnCreate", "D.OnEnable", "B.Update", "C.Update",
        "[Animation]", "[IK]", "[Ragdolls]",
        "A.LateUpdate", "B.LateUpdate", "C.LateUpdate",  // D has not started, so no LateUpdate
        "[Cameras]", "[Render]",
        // Frame 2: B destroys C before C's FixedUpdate; C hears nothing more until the end of the frame.
        "[Input]",
        "A.FixedUpdate", "B.FixedUpdate", "D.Start", "D.FixedUpdate",
        "[PhysicsStep]", "[Contacts]",
        "A.Update", "B.Update", "D.Update",
        "[Animation]", "[IK]", "[Ragdolls]",
        "A.LateUpdate", "B.LateUpdate", "D.LateUpdate",
        "[Cameras]", "[Render]",
        "C.OnDisable", "C.OnDestroy",
        // Frame 3.
        "[Input]",
        "A.FixedUpdate", "B.FixedUpdate", "D.FixedUpdate",
        "[PhysicsStep]", "[Contacts]",
        "A.Update", "B.Update", "D.Update",
        "[Animation]", "[IK]", "[Ragdolls]",
        "A.LateUpdate", "B.LateUpdate", "D.LateUpdate",
        "[Cameras]", "[Render]",
    };
    // clang-format on
    EXPECT_EQ(expected, *events);
    EXPECT_TRUE(cGoneAtOnce);
}

TEST(FrameOrder, StageHooksThatRemoveThemselvesDoNotMakeOthersMissAFrame) {
    Engine engine;
    std::vector<std::string> calls;
    int once = 0;
    // The hook captures the variable by reference, since its id exists only once AddStageHook has
    // returned. Removing an entry during the walk must not skip the next one, so "every" is
    // expected in both frames.
    once = engine.AddStageHook(FrameStage::Render, [&] {
        calls.push_back("once");
        engine.RemoveStageHook(once);
    });
    engine.AddStageHook(FrameStage::Render, [&] { calls.push_back("every"); });
    engine.AddStageHook(FrameStage::Cameras, [&] { calls.push_back("camera"); });
    engine.RunFrame(0.01f);
    engine.RunFrame(0.01f);
    EXPECT_EQ((Events{"camera", "once", "every", "camera", "every"}), calls);
}

TEST(FrameOrder, RoutinesResumeAfterUpdateAndBeforeLateUpdate) {
    Engine engine;
    ProbeEvents events;
    Probe* host = probe::AddProbe("Host");
    auto ticker = [](Probe& self) -> Routine {
        for (;;) {
            // Waits first, so the first entry is made when the routine resumes in a frame, not
            // when it is started.
            co_await NextFrame{};
            Probe::Events().push_back(self.name() + ".routine");
        }
    };
    StartRoutine(*host, ticker(*host));
    events.Clear();
    engine.RunFrame(0.01f);
    EXPECT_EQ((Events{"Host.Start", "Host.Update", "Host.routine", "Host.LateUpdate"}), *events);
}

TEST(FrameOrder, StartRunsOnceBeforeTheFirstCallbackEvenWithoutAFixedStep) {
    Engine engine;
    ProbeEvents events;
    probe::AddProbe("A");
    events.Clear();
    engine.RunFrame(0.01f);  // too short for a fixed step
    engine.RunFrame(0.01f);  // completes one
    // The first frame has no FixedUpdate, so Start comes just before Update; the second brings the
    // time to 0.01 + 0.01 = 0.02, and its FixedUpdate follows without another Start.
    EXPECT_EQ((Events{"A.Start", "A.Update", "A.LateUpdate", "A.FixedUpdate", "A.Update", "A.LateUpdate"}),
              *events);
}

TEST(FrameOrder, StartWaitsUntilTheBehaviourIsFirstEnabled) {
    Engine engine;
    ProbeEvents events;
    Probe* a = probe::AddProbe("A");
    a->SetEnabled(false);
    engine.RunFrame(OneStep);
    EXPECT_EQ(0u, Probe::EventsOf("Start").size());
    a->SetEnabled(true);
    engine.RunFrame(OneStep);
    // Off and on again between frames: a second enabling must not bring a second Start.
    a->SetEnabled(false);
    a->SetEnabled(true);
    engine.RunFrame(OneStep);
    EXPECT_EQ(Events{"A.Start"}, Probe::EventsOf("Start"));
    // Three frames less the one it spent disabled.
    EXPECT_EQ(2u, Probe::EventsOf("Update").size());
}

TEST(FrameOrder, AThrowingBehaviourIsLoggedWithItsObjectAndTheOthersStillRun) {
    Engine engine;
    ProbeEvents events;
    Probe* faulty = probe::AddProbe("Faulty Stretcher");
    probe::AddProbe("Healthy");
    faulty->react = [](Probe&, std::string_view callback) {
        if (callback == "Update") throw std::runtime_error("wheel came off");
        if (callback == "LateUpdate") Ref<GameObject>()->name();  // a missing reference
    };
    LogCapture log;
    engine.RunFrame(0.01f);
    engine.RunFrame(0.01f);

    EXPECT_EQ(
        (Events{"Faulty Stretcher.Update", "Healthy.Update", "Faulty Stretcher.Update", "Healthy.Update"}),
        Probe::EventsOf("Update"));
    // A callback is recorded even when the reaction to it throws, so two probes over two frames
    // give four.
    EXPECT_EQ(4u, Probe::EventsOf("LateUpdate").size());
    size_t updateFailures = 0, lateFailures = 0;
    for (const LogLine& line : log.lines()) {
        ASSERT_EQ(LogLevel::Warning, line.level);
        EXPECT_NE(std::string::npos, line.text.find("'Faulty Stretcher'")) << line.text;
        if (line.text.find("wheel came off") != std::string::npos) ++updateFailures;
        if (line.text.find("LateUpdate") != std::string::npos) ++lateFailures;
    }
    EXPECT_EQ(2u, updateFailures);
    EXPECT_EQ(2u, lateFailures);
    // Two failing callbacks in each of two frames give four warnings: a failure neither stops
    // later callbacks nor logs anything more.
    EXPECT_EQ(4u, log.lines().size());
}

TEST(FrameOrder, DeferredDestructionHappensAfterLateUpdateOfTheSameFrame) {
    Engine engine;
    ProbeEvents events;
    Probe* doomed = probe::AddProbe("Doomed");
    Probe* witness = probe::AddProbe("Witness");
    Ref<GameObject> handle = doomed->gameObject();
    bool nullAtOnce = false;
    witness->react = [&](Probe&, std::string_view callback) {
        if (callback != "Update" || Time::frameCount() != 2) return;
        Destroy(doomed->gameObject());
        nullAtOnce = !handle;
    };
    // Uses up Start and half a fixed step, so the recorded second frame opens with a FixedUpdate.
    engine.RunFrame(0.01f);
    events.Clear();
    engine.RunFrame(0.01f);
    EXPECT_TRUE(nullAtOnce);
    // Doomed was added first, so its Update has run before Witness destroys it; its LateUpdate is
    // what goes missing, and OnDisable and OnDestroy follow the last LateUpdate.
    EXPECT_EQ((Events{"Doomed.FixedUpdate", "Witness.FixedUpdate", "Doomed.Update", "Witness.Update",
                      "Witness.LateUpdate", "Doomed.OnDisable", "Doomed.OnDestroy"}),
              *events);
}

}  // namespace
}  // namespace platform
