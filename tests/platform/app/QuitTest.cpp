/*
 * Follows the engine's shutdown through the callbacks recorded by Probe behaviours, whether it
 * starts with Application::Quit or with the Engine's destructor. Live behaviours hear OnQuit
 * first, then objects are torn down with OnDisable and OnDestroy. Probes change the world from
 * inside these callbacks, so the teardown is also tested while objects vanish and appear under it.
 */
#include "platform/app/Engine.h"
#include "platform/scene/Probe.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

using probe::Probe;
using probe::ProbeEvents;
using Events = std::vector<std::string>;

TEST(Quit, RunsOnQuitOnEveryLiveBehaviourThenTearsDownAtTheEndOfTheFrame) {
    Engine engine;
    ProbeEvents events;
    Probe* a = probe::AddProbe("A");
    Probe* b = probe::AddProbe("B");
    // Neither an inactive nor a disabled probe hears OnQuit, yet both still get OnDestroy.
    probe::AddProbe("Sleeping")->gameObject()->SetActive(false);
    probe::AddProbe("Disabled")->SetEnabled(false);
    bool playingInQuit = false;
    a->react = [](Probe&, std::string_view callback) {
        // Asked for in the middle of frame 2, the quit lets the frame finish: B.Update and both
        // LateUpdates still come before A.OnQuit.
        if (callback == "Update" && Time::frameCount() == 2) Application::Quit();
    };
    b->react = [&](Probe& self, std::string_view callback) {
        if (callback != "OnQuit") return;
        playingInQuit = Application::isPlaying();
        // This puts B's OnDisable and OnDestroy ahead of A's, and the later teardown must not
        // repeat them.
        Destroy(self.gameObject());  // a service that disposes of itself when the game quits
    };
    engine.RunFrame(0.01f);
    EXPECT_TRUE(Application::isPlaying());
    events.Clear();

    engine.RunFrame(0.01f);

    EXPECT_EQ((Events{"A.FixedUpdate", "B.FixedUpdate", "A.Update", "B.Update", "A.LateUpdate",
                      "B.LateUpdate", "A.OnQuit", "B.OnQuit", "B.OnDisable", "B.OnDestroy", "A.OnDisable",
                      "A.OnDestroy", "Sleeping.OnDestroy", "Disabled.OnDestroy"}),
              *events);
    EXPECT_TRUE(playingInQuit);
    EXPECT_FALSE(Application::isPlaying());
    EXPECT_FALSE(engine.isPlaying());
    EXPECT_EQ(0u, engine.world().objectCount());

    // Nothing runs any more.
    events.Clear();
    engine.RunFrame(0.01f);
    EXPECT_TRUE(events->empty());
    EXPECT_EQ(2u, Time::frameCount());
}

TEST(Quit, DestroyingTheEngineShutsDownTheSameWay) {
    // Declared outside the engine's scope so that it is still there to record what the destructor
    // triggers.
    ProbeEvents events;
    {
        Engine engine;
        probe::AddProbe("A");
        engine.RunFrame(0.01f);
        events.Clear();
    }
    EXPECT_EQ((Events{"A.OnQuit", "A.OnDisable", "A.OnDestroy"}), *events);
    EXPECT_FALSE(Application::isPlaying());
}

TEST(Quit, TeardownSurvivesObjectsThatDestroyOthersAtOnceOrCreateNewOnes) {
    ProbeEvents events;
    {
        Engine engine;
        Probe* first = probe::AddProbe("First");
        Probe* second = probe::AddProbe("Second");
        first->react = [&](Probe&, std::string_view callback) {
            if (callback != "OnDestroy") return;
            // Second goes while First is being destroyed, and Late is created during the teardown;
            // each must still get exactly one OnDestroy.
            DestroyImmediate(second->gameObject());
            probe::AddProbe("Late");
        };
        engine.RunFrame(0.01f);
        events.Clear();
    }
    EXPECT_EQ((Events{"First.OnDestroy", "Second.OnDestroy", "Late.OnDestroy"}),
              Probe::EventsOf("OnDestroy"));
}

TEST(Quit, TargetFrameRateIsKeptForTheRunningEngine) {
    Engine engine;
    EXPECT_EQ(-1, Application::targetFrameRate());
    Application::SetTargetFrameRate(60);
    EXPECT_EQ(60, Application::targetFrameRate());
    EXPECT_EQ(60, engine.targetFrameRate());
}

}  // namespace
}  // namespace platform
