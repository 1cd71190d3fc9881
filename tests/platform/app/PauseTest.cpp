/*
 * Drives the engine's Pause service and checks both sides of a pause. While paused, RunFrame moves
 * neither the clock nor the frame count and makes no callbacks; each real change of state is
 * reported once, to subscribers of changes() and to the trace.
 */
#include "platform/app/Pause.h"

#include "platform/app/Time.h"
#include "platform/scene/Probe.h"
#include "support/TraceFile.h"

#include <gtest/gtest.h>

#include <vector>

namespace platform {
namespace {

using probe::Probe;
using probe::ProbeEvents;
using testing::TraceFile;

TEST(Pause, APausedEngineRunsNothingAndResumesOneFrameOnFromWhereItStopped) {
    Engine engine;
    ProbeEvents events;
    probe::AddProbe("A");
    Pause& pause = engine.service<Pause>();
    engine.RunFrame(0.02f);
    events.Clear();

    pause.Enter(PauseReason::Focus);
    for (int i = 0; i < 10; ++i) engine.RunFrame(0.02f);
    EXPECT_TRUE(events->empty()) << "no callbacks while paused";
    EXPECT_EQ(1u, Time::frameCount());
    EXPECT_FLOAT_EQ(0.02f, static_cast<float>(Time::time()));

    pause.Resume();
    engine.RunFrame(0.02f);
    // A single FixedUpdate shows that the ten skipped frames, 0.2 s in all, left no backlog: time
    // goes from 0.02 to 0.04.
    EXPECT_EQ((std::vector<std::string>{"A.FixedUpdate", "A.Update", "A.LateUpdate"}), *events);
    EXPECT_EQ(2u, Time::frameCount());
    EXPECT_NEAR(0.04, Time::time(), 1e-6);
}

TEST(Pause, EveryChangeIsAnnouncedOnceAndTraced) {
    Engine engine;
    TraceFile trace;
    Pause& pause = engine.service<Pause>();
    std::vector<bool> heard;
    Subscription listening = pause.changes().Subscribe([&](bool paused) { heard.push_back(paused); });

    pause.Resume();  // running already
    pause.Enter(PauseReason::Focus);
    pause.Enter(PauseReason::Player);  // paused already
    pause.Toggle();                    // Escape on a paused game resumes it
    pause.Toggle();                    // and on a running one pauses it
    pause.Resume();

    // Six calls give four changes, since the first Resume and the second Enter find the state
    // already as asked.
    EXPECT_EQ((std::vector<bool>{true, false, true, false}), heard);
    std::vector<std::string> traced;
    for (const auto& line : trace.Lines())
        if (line["kind"] == "event")
            traced.push_back(line["event"].get<std::string>() + " " + line["args"].value("reason", ""));
    // Toggle pauses with the reason "player". A resume carries no reason text, which leaves the
    // trailing space.
    EXPECT_EQ((std::vector<std::string>{"pause focus", "resume ", "pause player", "resume "}), traced);
    EXPECT_FALSE(pause.paused());
}

}  // namespace
}  // namespace platform
