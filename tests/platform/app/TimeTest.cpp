/*
 * Checks how Engine::RunFrame turns a frame's length into game time and fixed steps. The length is
 * limited first and then scaled; the result moves Time::time() and feeds the FixedUpdate calls,
 * which come in whole steps with the remainder carried to later frames. StepCounter is the
 * measuring component: it counts steps and records the delta time seen inside them.
 */
#include "platform/app/Engine.h"
#include "platform/scene/Probe.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

using probe::Probe;
using probe::ProbeEvents;

// Counts the fixed steps of each frame.
class StepCounter : public Behaviour {
    PLATFORM_COMPONENT(StepCounter)

public:
    int stepsThisFrame = 0;
    int totalSteps = 0;
    int mostInOneFrame = 0;
    std::vector<float> deltaTimesSeen;  // Time::deltaTime as read inside FixedUpdate

    void FixedUpdate() override {
        ++stepsThisFrame;
        ++totalSteps;
        deltaTimesSeen.push_back(Time::deltaTime());
    }
    // Runs after the frame's fixed steps, so the count is complete here and can be reset for the
    // next frame.
    void LateUpdate() override {
        mostInOneFrame = std::max(mostInOneFrame, stepsThisFrame);
        stepsThisFrame = 0;
    }
};

StepCounter* AddCounter() { return GameObject::Create("Counter")->AddComponent<StepCounter>(); }

TEST(FixedSteps, SixtyHertzFramesGiveFiftyStepsASecond) {
    Engine engine;
    StepCounter* counter = AddCounter();
    struct Checkpoint {
        int frames;
        int steps;
    };
    // 1/60 s frames against 1/50 s steps: 5 steps every 6 frames, none lost to rounding over time.
    const Checkpoint checkpoints[] = {{1, 0}, {2, 1}, {3, 2}, {6, 5}, {60, 50}, {600, 500}, {3600, 3000}};
    // Counts on from one checkpoint to the next, so the table must be in ascending order. Frame 1
    // reaches 0.0167 s, short of a 0.02 s step; frame 2 reaches 0.0333 s and takes the first;
    // frame 3 reaches 0.05 s and takes the second.
    int frames = 0;
    for (const Checkpoint& c : checkpoints) {
        while (frames < c.frames) {
            engine.RunFrame(1.0f / 60);
            ++frames;
        }
        EXPECT_EQ(c.steps, counter->totalSteps) << "after " << c.frames << " frames";
    }
    // A frame is shorter than a step, so two steps in one frame would mean uneven pacing.
    EXPECT_EQ(1, counter->mostInOneFrame);
}

TEST(FixedSteps, ALongFrameCatchesUpAtMostEightSteps) {
    EngineSettings settings;
    settings.fixedDeltaTime = 0.005f;
    Engine engine(settings);
    StepCounter* counter = AddCounter();
    engine.RunFrame(0.1f);  // would need 20 steps
    EXPECT_EQ(8, counter->totalSteps);
    // The backlog beyond the cap is dropped but for one step, not carried into a spiral of long frames.
    engine.RunFrame(0.005f);
    // One step is left from the long frame and one comes from this frame's own 0.005 s.
    EXPECT_EQ(8 + 2, counter->totalSteps);
}

TEST(FixedSteps, AFrameLongerThanTheLimitCountsAsTheLimit) {
    Engine engine;
    StepCounter* counter = AddCounter();
    engine.RunFrame(5.0f);  // clamped to 0.1 s: five steps of 0.02 s
    EXPECT_EQ(5, counter->totalSteps);
}

TEST(FixedSteps, DeltaTimeInsideFixedUpdateIsTheFixedStep) {
    Engine engine;
    StepCounter* counter = AddCounter();
    engine.RunFrame(0.05f);
    // 0.05 s holds two steps of 0.02 s, with 0.01 s left over.
    ASSERT_EQ(2u, counter->deltaTimesSeen.size());
    for (float dt : counter->deltaTimesSeen) EXPECT_FLOAT_EQ(0.02f, dt);
    EXPECT_FLOAT_EQ(0.05f, Time::deltaTime());  // outside it, the frame's
    EXPECT_FLOAT_EQ(0.02f, Time::fixedDeltaTime());
}

TEST(Time, DeltaTimeIsClampedThenScaled) {
    struct Case {
        float frame, scale, deltaTime, unscaled;
    };
    // A frame of 0.5 s at scale 0.5 is limited to 0.1 and then halved to 0.05; scaling first would
    // give 0.25, limited to 0.1. The limit does not apply to the scaled result, so 0.08 s at scale
    // 2 gives 0.16. A negative frame counts as zero.
    const Case cases[] = {
        {1.0f / 60, 1, 1.0f / 60, 1.0f / 60},
        {0.5f, 1, 0.1f, 0.1f},
        {0.5f, 0.5f, 0.05f, 0.1f},
        {0.05f, 2, 0.1f, 0.05f},
        {0.08f, 2, 0.16f, 0.08f},
        {-1, 1, 0, 0},
    };
    for (const Case& c : cases) {
        // A new engine for each case starts time at zero, so after one frame time() equals that
        // frame's delta.
        Engine engine;
        Time::SetTimeScale(c.scale);
        engine.RunFrame(c.frame);
        EXPECT_FLOAT_EQ(c.deltaTime, Time::deltaTime()) << c.frame << " at scale " << c.scale;
        EXPECT_FLOAT_EQ(c.unscaled, Time::unscaledDeltaTime()) << c.frame << " at scale " << c.scale;
        EXPECT_NEAR(c.deltaTime, Time::time(), 1e-6);
    }
}

TEST(Time, TimeScaleZeroStopsGameTimeButNotFrames) {
    Engine engine;
    StepCounter* counter = AddCounter();
    ProbeEvents events;
    probe::AddProbe("Watcher");
    engine.RunFrame(0.05f);
    double before = Time::time();
    int steps = counter->totalSteps;
    Time::SetTimeScale(0);
    for (int i = 0; i < 10; ++i) engine.RunFrame(0.05f);
    // Compared exactly: ten frames at scale 0 must not add even a rounding error.
    EXPECT_EQ(before, Time::time());
    EXPECT_EQ(0.0f, Time::deltaTime());
    EXPECT_EQ(steps, counter->totalSteps);
    EXPECT_EQ(11u, Probe::EventsOf("Update").size());  // frames still run
    // Unscaled time covers all eleven frames of 0.05 s, the ten stopped ones included.
    EXPECT_NEAR(0.55, Time::unscaledTime(), 1e-5);
    EXPECT_EQ(11u, Time::frameCount());
    // Set to 1 first, so that the zero read below comes from the negative value and is not left
    // over from before.
    Time::SetTimeScale(1);
    Time::SetTimeScale(-3);  // time never runs backwards
    EXPECT_EQ(0.0f, Time::timeScale());
}

TEST(Time, TimeAndFrameCountAdvanceWithTheFrames) {
    Engine engine;
    EXPECT_EQ(0u, Time::frameCount());
    for (int i = 0; i < 30; ++i) engine.RunFrame(1.0f / 60);
    EXPECT_EQ(30u, Time::frameCount());
    EXPECT_NEAR(0.5, Time::time(), 1e-5);
    EXPECT_NEAR(0.5, Time::unscaledTime(), 1e-5);
}

}  // namespace
}  // namespace platform
