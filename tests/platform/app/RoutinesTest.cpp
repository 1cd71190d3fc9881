/*
 * Runs coroutines on a host Probe and checks when they resume and what ends them. StartRoutine
 * runs a routine up to its first wait, and later frames resume it once that wait is over. It ends
 * by finishing, by throwing, through StopAll, or when its host's object is deactivated or
 * destroyed. Each routine marks its steps in a Trail with the frame count, so the expected lists
 * show both the order and the timing, and routines().count() shows whether anything was left
 * behind.
 */
#include "platform/app/Engine.h"
#include "platform/app/Log.h"
#include "platform/scene/Probe.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

using probe::Probe;
using probe::ProbeEvents;

// Writes the frame in which each step of the routine ran.
struct Trail {
    std::vector<std::string> steps;
    // The count is 0 before the first RunFrame, so "begin@0" is a step run before any frame. A
    // step run between two frames carries the number of the earlier one.
    void Mark(const std::string& what) { steps.push_back(what + "@" + std::to_string(Time::frameCount())); }
};

// The trail is held by reference across the wait, so it must outlive every resumption of the
// routine.
Routine WaitThenMark(Trail& trail, float seconds) {
    trail.Mark("begin");
    co_await WaitForSeconds{seconds};
    trail.Mark("end");
}

// Has no end of its own: it ticks until something stops it, which makes an extra tick the sign of
// a missed stop.
Routine MarkEveryFrame(Trail& trail) {
    for (;;) {
        trail.Mark("tick");
        co_await NextFrame{};
    }
}

class TimedRoutines : public testing::Test {
protected:
    Engine engine;
    ProbeEvents events;
    Trail trail;
    // Initialised after the engine, which must exist before a probe can be added to its world.
    Probe* host = probe::AddProbe("Host");

    void Frames(int count, float seconds = 0.1f) {
        for (int i = 0; i < count; ++i) engine.RunFrame(seconds);
    }
};

TEST_F(TimedRoutines, WaitInGameTime) {
    engine.RunFrame(0.1f);
    StartRoutine(*host, WaitThenMark(trail, 0.35f));
    EXPECT_EQ(std::vector<std::string>{"begin@1"}, trail.steps);  // runs at once up to its first wait
    Frames(3);                                                    // game time 0.4: due at 0.45
    EXPECT_EQ(std::vector<std::string>{"begin@1"}, trail.steps);
    // Frame 5 brings game time to 0.5, the first value past 0.45.
    Frames(1);
    EXPECT_EQ((std::vector<std::string>{"begin@1", "end@5"}), trail.steps);
    EXPECT_EQ(0u, engine.routines().count());
}

TEST_F(TimedRoutines, AWaitOfWholeFramesEndsOnItsLastFrameThoughFloatFramesAddUpAHairShort) {
    struct Case {
        float frame, seconds;
        int frames;
    };
    // Five frames of 0.02 s should end a wait of 0.1 s. If the float sum falls just short, a
    // strict comparison would end it on the sixth.
    for (Case c : {Case{0.02f, 0.1f, 5}, Case{0.02f, 3, 150}, Case{1.0f / 60, 0.9f, 54}, Case{1.0f / 60, 2, 120}}) {
        SCOPED_TRACE(std::to_string(c.seconds) + " s in frames of " + std::to_string(c.frame));
        trail.steps.clear();
        Frames(1, c.frame);
        StartRoutine(*host, WaitThenMark(trail, c.seconds));
        int frames = 0;
        // Two steps mean that "end" was marked. The limit of twice the expected frames turns a
        // wait that never ends into a failure instead of a hang.
        while (trail.steps.size() < 2 && frames < 2 * c.frames) {
            Frames(1, c.frame);
            ++frames;
        }
        EXPECT_EQ(frames, c.frames);
    }
}

TEST_F(TimedRoutines, GameTimeStopsWithTheTimeScale) {
    StartRoutine(*host, WaitThenMark(trail, 0.05f));
    // Twenty frames of 0.1 s at scale 0 add no game time, so the 0.05 s wait stays pending until
    // the first frame at scale 1.
    Time::SetTimeScale(0);
    Frames(20);
    EXPECT_EQ(1u, trail.steps.size());
    Time::SetTimeScale(1);
    Frames(1);
    EXPECT_EQ(2u, trail.steps.size());
}

TEST_F(TimedRoutines, NeverResumeInTheFrameTheyStarted) {
    host->react = [&](Probe& self, std::string_view callback) {
        if (callback == "Update" && Time::frameCount() == 1) {
            // A wait of zero seconds is due at once, yet it must hold until frame 2, as NextFrame
            // does.
            StartRoutine(self, WaitThenMark(trail, 0));
            StartRoutine(self, MarkEveryFrame(trail));
        }
    };
    Frames(1);
    EXPECT_EQ((std::vector<std::string>{"begin@1", "tick@1"}), trail.steps);
    Frames(2);
    EXPECT_EQ((std::vector<std::string>{"begin@1", "tick@1", "end@2", "tick@2", "tick@3"}), trail.steps);
}

TEST_F(TimedRoutines, AWaitStartedBeforeTheFirstFrameEndsInALaterFrame) {
    StartRoutine(*host, MarkEveryFrame(trail));
    Frames(2);
    EXPECT_EQ((std::vector<std::string>{"tick@0", "tick@1", "tick@2"}), trail.steps);
}

TEST_F(TimedRoutines, StopWhenTheHostIsDeactivated) {
    StartRoutine(*host, MarkEveryFrame(trail));
    Frames(1);
    host->gameObject()->SetActive(false);
    Frames(1);
    host->gameObject()->SetActive(true);  // coming back does not bring the routine back
    Frames(2);
    EXPECT_EQ((std::vector<std::string>{"tick@0", "tick@1"}), trail.steps);
    EXPECT_EQ(0u, engine.routines().count());
}

TEST_F(TimedRoutines, StopWhenAParentOfTheHostIsDeactivatedEvenBriefly) {
    GameObject* parent = GameObject::Create("Parent");
    host->transform()->SetParent(parent->transform());
    StartRoutine(*host, WaitThenMark(trail, 0.15f));
    // No frame runs between these two calls, so the stop must happen at the deactivation itself; a
    // check made during the next frame would find the host active again.
    parent->SetActive(false);
    parent->SetActive(true);
    Frames(3);
    EXPECT_EQ(std::vector<std::string>{"begin@0"}, trail.steps);
}

TEST_F(TimedRoutines, DisablingTheHostComponentDoesNotStopThem) {
    StartRoutine(*host, MarkEveryFrame(trail));
    host->SetEnabled(false);
    Frames(2);
    // Ticks at frames 0, 1 and 2.
    EXPECT_EQ(3u, trail.steps.size());
}

TEST_F(TimedRoutines, StopWhenTheHostIsDestroyed) {
    Probe* other = probe::AddProbe("Other");
    StartRoutine(*host, MarkEveryFrame(trail));
    Trail otherTrail;
    StartRoutine(*other, MarkEveryFrame(otherTrail));
    Frames(1);
    Destroy(host->gameObject());
    Frames(2);
    EXPECT_EQ((std::vector<std::string>{"tick@0", "tick@1"}), trail.steps);
    // The other host's routine ticks at frames 0 to 3, untouched by the destruction of the first
    // host. DestroyImmediate then ends it before frame 4.
    EXPECT_EQ(4u, otherTrail.steps.size());
    DestroyImmediate(other->gameObject());
    Frames(1);
    EXPECT_EQ(4u, otherTrail.steps.size());
    EXPECT_EQ(0u, engine.routines().count());
}

TEST_F(TimedRoutines, CannotStartOnAnInactiveHost) {
    host->gameObject()->SetActive(false);
    LogCapture log;
    // Not even the part before the first wait may run; the refusal leaves one log line.
    StartRoutine(*host, WaitThenMark(trail, 0));
    EXPECT_TRUE(trail.steps.empty());
    EXPECT_EQ(1u, log.lines().size());
    EXPECT_EQ(0u, engine.routines().count());
}

Routine Explode(Trail& trail) {
    trail.Mark("fuse");
    // Waiting first makes the exception surface while a frame resumes the routine, not inside
    // StartRoutine.
    co_await NextFrame{};
    throw std::runtime_error("bang");
}

TEST_F(TimedRoutines, AFailingRoutineIsLoggedWithItsHostAndTheOthersGoOn) {
    StartRoutine(*host, Explode(trail));
    Trail other;
    StartRoutine(*host, MarkEveryFrame(other));
    LogCapture log;
    Frames(2);
    ASSERT_EQ(1u, log.lines().size());
    EXPECT_NE(std::string::npos, log.lines()[0].text.find("'Host'"));
    EXPECT_NE(std::string::npos, log.lines()[0].text.find("bang"));
    EXPECT_EQ(3u, other.steps.size());
    // The one left is MarkEveryFrame, which ticked at frames 0, 1 and 2 although its neighbour on
    // the same host threw in frame 1.
    EXPECT_EQ(1u, engine.routines().count());
}

Routine DestroyHostThenFail(Behaviour& host) {
    co_await NextFrame{};
    // The body goes on after this call, so the exception leaves a routine whose host is already
    // being destroyed. It must still be logged, once.
    Destroy(host.gameObject());
    throw std::runtime_error("after the host went");
}

TEST_F(TimedRoutines, ARoutineThatFailsAfterDestroyingItsHostIsLogged) {
    StartRoutine(*host, DestroyHostThenFail(*host));
    LogCapture log;
    Frames(2);
    EXPECT_EQ(1u, log.lines().size());
    EXPECT_EQ(0u, engine.routines().count());
}

Routine StopOwnHost(Trail& trail, Behaviour& host) {
    trail.Mark("before");
    co_await NextFrame{};
    // Called from within the routine being stopped, whose coroutine frame is still in use. It can
    // only be dropped at its next wait, so "never" is not reached.
    Engine::Current().routines().StopAll(host);
    trail.Mark("after");  // a routine that stops its own host's routines finishes this step
    co_await NextFrame{};
    trail.Mark("never");
}

TEST_F(TimedRoutines, StopAllFromInsideARoutineStopsItAfterItsStep) {
    StartRoutine(*host, StopOwnHost(trail, *host));
    Trail other;
    StartRoutine(*host, MarkEveryFrame(other));
    Frames(3);
    EXPECT_EQ((std::vector<std::string>{"before@0", "after@1"}), trail.steps);
    // Started second, this routine would have its turn in frame 1 after StopOwnHost, which has
    // stopped it by then.
    EXPECT_EQ((std::vector<std::string>{"tick@0"}), other.steps);
    EXPECT_EQ(0u, engine.routines().count());
}

}  // namespace
}  // namespace platform
