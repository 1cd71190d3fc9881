/*
 * Checks how tweens start, advance and end when an engine ticks them: by running out, by Kill or
 * Complete, by losing their target, from inside callbacks and at shutdown. The tests make tweens
 * on new objects, run a known number of frames and compare positions, callback counts and the
 * IsActive and IsComplete flags with values worked out by hand. Callbacks write to the test's
 * locals by reference, so the frames that fire them run inside the test. A second, parameterized
 * fixture repeats the timing check at several frame rates.
 */
#include "TweenFixture.h"

#include "platform/app/Log.h"
#include "platform/app/Time.h"
#include "platform/scene/World.h"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace platform;
using tween_test::ExpectNear;
using tween_test::Frame;
using tween_test::TweenFixture;

using TweenLifetime = TweenFixture;

TEST_F(TweenLifetime, KilledTweenStopsWhereItIsWithoutItsCallback) {
    Transform& t = NewTransform();
    int completions = 0;
    auto tween = MoveTo(t, {6, 0, 0}, 1.0f);
    tween->OnComplete([&] { ++completions; });
    RunFrames(20);
    tween->Kill();
    const Vector3 stopped = t.position();
    // No ease is chosen here, so the bounds are wide: after 20 of its 60 frames a linear move
    // would stand at 2.
    EXPECT_GT(stopped.x, 0.5f);
    EXPECT_LT(stopped.x, 6.0f);
    RunFrames(60);
    EXPECT_EQ(t.position(), stopped);
    EXPECT_EQ(completions, 0);
    // A plain Kill leaves both flags false, so a caller can tell a tween that was stopped from one
    // that reached its end.
    EXPECT_FALSE(tween->IsActive());
    EXPECT_FALSE(tween->IsComplete());
    EXPECT_EQ(engine.tweens().activeCount(), 0u);
}

TEST_F(TweenLifetime, KillCompletingJumpsToTheEndAndCallsBackOnce) {
    Transform& t = NewTransform();
    int completions = 0;
    auto tween = MoveTo(t, {6, 0, 0}, 1.0f);
    tween->OnComplete([&] { ++completions; });
    RunFrames(10);
    tween->Kill(true);
    EXPECT_EQ(t.position(), Vector3(6, 0, 0));
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(tween->IsComplete());
    // Once a tween is complete, further ending calls must change nothing: no second callback, and
    // IsComplete stays true. The 70 frames then run past the original 1 s end, where a tween still
    // ticking would call back again.
    tween->Kill(true);
    tween->Complete();
    tween->Kill();
    RunFrames(70);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(tween->IsComplete());
}

TEST_F(TweenLifetime, CompletingBeforeTheFirstTickStartsFromWhereTheTargetIs) {
    Transform& t = NewTransform({1, 0, 0});
    auto tween = MoveTo(t, {5, 0, 0}, 1.0f);
    // No frame has run, so Complete() has to move the target by itself instead of leaving that to
    // the next tick.
    tween->Complete();
    EXPECT_EQ(t.position(), Vector3(5, 0, 0));
    EXPECT_TRUE(tween->IsComplete());
}

TEST_F(TweenLifetime, StartValuesAreTakenWhenTheDelayIsOver) {
    Transform& t = NewTransform();
    // The delay lasts 30 frames. The target is moved to 4 after 15 of them, and at frame 60 the
    // move is half done: 4 + (10 - 4) * 0.5 = 7. A start value taken when the tween was made would
    // give 5.
    MoveTo(t, {10, 0, 0}, 1.0f)->SetDelay(0.5f).SetEase(Ease::Linear);
    RunFrames(15);
    EXPECT_EQ(t.position(), Vector3(0, 0, 0));  // still waiting
    t.SetPosition({4, 0, 0});
    RunFrames(45);  // 0.5 s into the move from where it was when it started
    ExpectNear(t.position(), {7, 0, 0});
}

TEST_F(TweenLifetime, TimeIsTheScaledFrameTime) {
    Transform& t = NewTransform();
    MoveTo(t, {10, 0, 0}, 1.0f)->SetEase(Ease::Linear);
    // 30 frames of 1/60 s at half speed are 0.25 s of scaled time, a quarter of the way to 10.
    // Unscaled time would give 5.
    Time::SetTimeScale(0.5f);
    RunFrames(30);
    ExpectNear(t.position(), {2.5f, 0, 0});
}

TEST_F(TweenLifetime, RestartLoopsJumpBackAndCompleteOnceAfterTheLast) {
    Transform& t = NewTransform();
    int completions = 0;
    MoveTo(t, {3, 0, 0}, 0.5f)->SetLoops(3).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
    RunFrames(40);  // 0.666 s: a third into the second loop
    ExpectNear(t.position(), {1, 0, 0});
    EXPECT_EQ(completions, 0);
    // 90 frames in all are three loops of 0.5 s. The last loop stays at its end value instead of
    // jumping back to 0, and the callback runs once for the whole tween, not once per loop.
    RunFrames(50);  // 1.5 s: the end of the third loop
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(t.position(), Vector3(3, 0, 0));
}

TEST_F(TweenLifetime, CallbacksRunInOrderAndTweensMadeThereStartNextTick) {
    Transform& t = NewTransform();
    std::vector<std::string> order;
    std::shared_ptr<Tween> follower;
    // The callback makes a new tween while the manager is in the middle of its tick, so the
    // manager has to cope with its set of tweens growing under it. `follower` is captured by
    // reference to bring the new tween out to the test.
    MoveTo(t, {1, 0, 0}, 0.05f)->OnComplete([&] {
        order.push_back("first");
        follower = MoveTo(t, {1, 6, 0}, 1.0f);
        follower->SetEase(Ease::Linear);
    });
    FloatTo([] { return 0.0f; }, [](float) {}, 1, 0.05f)->OnComplete([&] { order.push_back("second"); });

    RunFrames(3);  // both end in the third frame
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
    ASSERT_TRUE(follower);
    EXPECT_EQ(t.position(), Vector3(1, 0, 0));  // made during the tick: not run yet
    // The two finished tweens are gone from the count already, which leaves the follower.
    EXPECT_EQ(engine.tweens().activeCount(), 1u);
    RunFrames(1);
    // One frame of a linear move by 6 in 1 s is 6 / 60 = 0.1.
    ExpectNear(t.position(), {1, 6 * Frame, 0}, 1e-5f);
}

TEST_F(TweenLifetime, CallbackKillingALaterTweenOfTheSameTickStopsItQuietly) {
    Transform& victimTarget = NewTransform();
    int victimCompletions = 0;
    std::shared_ptr<Tween> victim;
    // `victim` is still empty here and is captured by reference, so it must be assigned before the
    // frames run. Making the killer first matters too: both tweens are due in the third frame, and
    // the killer's callback has to come before the victim's last step.
    MoveTo(NewTransform(), {1, 0, 0}, 0.05f)->OnComplete([&] { victim->Kill(); });
    victim = MoveTo(victimTarget, {0, 0, 2}, 0.05f);
    victim->OnComplete([&] { ++victimCompletions; });
    RunFrames(5);
    EXPECT_EQ(victimCompletions, 0);
    EXPECT_FALSE(victim->IsActive());
    EXPECT_LT(victimTarget.position().z, 2.0f);  // stopped one frame short of its end
}

TEST_F(TweenLifetime, CallbackMayKillItselfAndEverythingElse) {
    int completions = 0;
    // `endless` is made before `self` and `waiting` after it, so KillAll hits tweens on both sides
    // of the one whose callback is running.
    auto endless = MoveTo(NewTransform(), {1, 1, 1}, 1.0f);
    endless->SetLoops(-1);
    std::shared_ptr<Tween> self = MoveTo(NewTransform(), {1, 0, 0}, 0.05f);
    self->OnComplete([&] {
        ++completions;
        // The tween is already complete when its callback runs, so Kill(true) must not call the
        // callback again from within itself; `completions` would then pass 1.
        self->Kill(true);
        self->Kill();
        engine.tweens().KillAll();
    });
    auto waiting = MoveTo(NewTransform(), {1, 0, 0}, 1.0f);
    RunFrames(5);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(self->IsComplete());
    EXPECT_FALSE(endless->IsActive());
    EXPECT_FALSE(waiting->IsActive());
    EXPECT_EQ(engine.tweens().activeCount(), 0u);
}

TEST_F(TweenLifetime, DestroyedTargetEndsQuietly) {
    LogCapture log;
    // Both ways of destroying an object are tried, 10 frames into a 30-frame move. The tween must
    // notice the loss, end without its callback and log nothing.
    for (bool immediate : {false, true}) {
        GameObject* object = GameObject::Create("Doomed");
        int completions = 0;
        auto tween = MoveTo(object->transform(), {5, 0, 0}, 0.5f);
        tween->OnComplete([&] { ++completions; });
        RunFrames(10);
        if (immediate)
            DestroyImmediate(object);
        else
            Destroy(object);
        RunFrames(60);
        EXPECT_EQ(completions, 0);
        EXPECT_FALSE(tween->IsActive());
        EXPECT_FALSE(tween->IsComplete());
    }
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(engine.tweens().activeCount(), 0u);
}

TEST_F(TweenLifetime, FloatTweenReachingADestroyedReferenceEndsQuietly) {
    LogCapture log;
    GameObject* object = GameObject::Create("Faded");
    Ref<Transform> target(object->transform());
    int completions = 0;
    // FloatTo is handed just these two functions and no target, so the loss of the object can show
    // up only when one of them follows its Ref.
    auto fade = FloatTo([target] { return target->localScale().x; },
                        [target](float value) { target->SetLocalScale({value, value, value}); }, 0.0f, 0.5f);
    fade->OnComplete([&] { ++completions; });
    RunFrames(5);
    Destroy(object);
    RunFrames(40);
    EXPECT_FALSE(fade->IsActive());
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(TweenLifetime, MissingTargetGivesAWarningAndAKilledTween) {
    LogCapture log;
    GameObject* object = GameObject::Create("Gone");
    Ref<Transform> destroyed(object->transform());
    DestroyImmediate(object);

    // Three kinds of missing target: a null pointer, a reference to a destroyed object and an
    // empty setter. Each call still returns a tween object, already ended, so callers can use the
    // result without a null check.
    auto fromNull = MoveTo(static_cast<Transform*>(nullptr), {1, 0, 0}, 1.0f);
    auto fromDestroyed = PunchPosition(destroyed, {1, 0, 0}, 1.0f);
    auto fromEmptySetter = FloatTo([] { return 0.0f; }, nullptr, 1.0f, 1.0f);
    RunFrames(5);
    for (const auto& tween : {fromNull, fromDestroyed, fromEmptySetter}) {
        EXPECT_FALSE(tween->IsActive());
        EXPECT_FALSE(tween->IsComplete());
    }
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "MoveTo: the target is missing or destroyed"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "PunchPosition: the target is missing or destroyed"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "FloatTo: the target is missing or destroyed"));
    // One warning per refused call, and nothing more from the five frames that followed.
    EXPECT_EQ(log.lines().size(), 3u);
}

TEST_F(TweenLifetime, ThrowingCallbackIsLoggedAndTheOthersStillRun) {
    LogCapture log;
    int completions = 0;
    // Both tweens end in the same frame and the throwing one was made first, so the second
    // callback runs only if the exception is caught around the first.
    MoveTo(NewTransform(), {1, 0, 0}, 0.05f)->OnComplete([] { throw std::runtime_error("boom"); });
    MoveTo(NewTransform(), {1, 0, 0}, 0.05f)->OnComplete([&] { ++completions; });
    RunFrames(4);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "exception in a tween callback: boom"));
    // The manager keeps working afterwards.
    Transform& t = NewTransform();
    MoveTo(t, {2, 0, 0}, 0.05f);
    RunFrames(4);
    EXPECT_EQ(t.position(), Vector3(2, 0, 0));
}

TEST_F(TweenLifetime, FinishedTweenHoldingItselfInItsCallbackIsReleased) {
    std::weak_ptr<Tween> observer;
    {
        auto tween = MoveTo(NewTransform(), {1, 0, 0}, 0.05f);
        // The callback holds a shared_ptr to the tween that stores it, which is a cycle. It is
        // broken only if the tween lets go of its callback after running it, and `observer`
        // expires only then.
        tween->OnComplete([tween] { EXPECT_TRUE(tween->IsComplete()); });
        observer = tween;
    }
    RunFrames(4);
    EXPECT_TRUE(observer.expired());
}

// A tween made at some moment ends on the first frame at or past its delay and duration from that moment,
// at any frame rate. One made during a frame was made at that frame's time, so it takes its first step in
// the next frame, whether it was made before the frame's tweens ran or after.
struct MadeAt {
    const char* name;
    int fps;
    std::optional<FrameStage> stage;  // none: between frames
    float delay;
};

class TweenClock : public TweenFixture, public ::testing::WithParamInterface<MadeAt> {};

// With no delay, 0.9 s is 54 frames at 60 fps, 45 at 50 and 27 at 30; with the 0.1 s delay it is
// 60 and 50. The frame that makes a tween through a stage hook is run beforehand and does not
// count towards these.
TEST_P(TweenClock, ATweenEndsOnTheFrameItIsDue) {
    const MadeAt made = GetParam();
    const float frame = 1.0f / static_cast<float>(made.fps);
    Transform& t = NewTransform();
    std::shared_ptr<Tween> tween;
    auto make = [&] { tween = MoveTo(t, {9, 0, 0}, 0.9f); };
    if (made.stage) {
        int hook = engine.AddStageHook(*made.stage, [&] {
            if (!tween) make();
        });
        RunFrames(1, frame);
        engine.RemoveStageHook(hook);
        EXPECT_EQ(t.position(), Vector3(0, 0, 0)) << "no step in the frame that made it";
    } else {
        make();
    }
    ASSERT_TRUE(tween);
    tween->SetDelay(made.delay);

    // Rounds to the nearest frame, because the float delay is not exact: 0.1f + 0.9 is slightly
    // more than 1, and rounding up would ask for one frame too many.
    const int due = static_cast<int>(std::lround((made.delay + 0.9) * made.fps));
    // Stopping one frame short and then running one more pins the end to a single frame, neither
    // early nor late.
    RunFrames(due - 1, frame);
    EXPECT_TRUE(tween->IsActive());
    EXPECT_LT(t.position().x, 9);
    RunFrames(1, frame);
    EXPECT_TRUE(tween->IsComplete());
    EXPECT_EQ(t.position(), Vector3(9, 0, 0));
}

INSTANTIATE_TEST_SUITE_P(Frames, TweenClock,
                         ::testing::Values(MadeAt{"BetweenFramesAt60", 60, std::nullopt, 0},
                                           MadeAt{"BetweenFramesAt50", 50, std::nullopt, 0},
                                           MadeAt{"BeforeTheTweensRunAt60", 60, FrameStage::Input, 0},
                                           MadeAt{"BeforeTheTweensRunAt50", 50, FrameStage::Input, 0},
                                           MadeAt{"AfterTheTweensRanAt30", 30, FrameStage::Render, 0},
                                           MadeAt{"DelayedAt60", 60, FrameStage::Input, 0.1f},
                                           MadeAt{"DelayedAt50", 50, std::nullopt, 0.1f}),
                         [](const ::testing::TestParamInfo<MadeAt>& param) { return param.param.name; });

TEST_F(TweenLifetime, ShutdownKillsLiveTweensWithoutCallbacks) {
    int completions = 0;
    auto tween = MoveTo(NewTransform(), {1, 0, 0}, 1.0f);
    tween->OnComplete([&] { ++completions; });
    RunFrames(2);
    // The tween is 2 frames into 60. The manager can still be asked for its count after the
    // shutdown.
    engine.Shutdown();
    EXPECT_FALSE(tween->IsActive());
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(engine.tweens().activeCount(), 0u);
}

}  // namespace
