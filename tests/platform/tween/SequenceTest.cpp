/*
 * Drives tween sequences frame by frame and checks where their targets are, which callbacks have
 * run and what ends a sequence. A sequence takes over the tweens given to it and plays them on its
 * own timeline; it has to be built before it starts, as later additions are refused. The frame
 * counts place each check inside a known step, with 60 frames to the second unless a step is
 * passed.
 */
#include "TweenFixture.h"

#include "platform/app/Log.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace platform;
using tween_test::ExpectNear;
using tween_test::Frame;
using tween_test::TweenFixture;

using Sequences = TweenFixture;

// Where the looped sequence below should be `seconds` after it started: a pause, a linear move along x, a
// pause, an in-quad move along y, twice.
Vector3 ExpectedPauseMovePauseMove(double seconds) {
    constexpr double Loop = 1.5;
    if (seconds >= 2 * Loop) return {1, 2, 0};
    double t = std::fmod(seconds, Loop);
    if (t < 0.25) return {0, 0, 0};
    if (t < 0.75) return {static_cast<float>((t - 0.25) / 0.5), 0, 0};
    if (t < 1.0) return {1, 0, 0};
    double u = (t - 1.0) / 0.5;
    // In-quad is u squared, times the 2 units of the way.
    return {1, static_cast<float>(2 * u * u), 0};
}

TEST_F(Sequences, LoopedPausesAndMovesAreWhereTheyShouldBeAcrossTwoLoops) {
    Transform& t = NewTransform();
    int callbacks = 0;
    int completions = 0;
    auto sequence = NewSequence();
    auto alongX = LocalMoveTo(t, {1, 0, 0}, 0.5f);
    alongX->SetEase(Ease::Linear);
    // Starts from where the first move ended, so x stays at 1.
    auto alongY = LocalMoveTo(t, {1, 2, 0}, 0.5f);
    alongY->SetEase(Ease::InQuad);
    sequence->AppendInterval(0.25f).Append(alongX).AppendInterval(0.25f).Append(alongY).AppendCallback(
        [&] { ++callbacks; });
    // Two plays in total, not two repeats. The appended callback runs once per loop, OnComplete
    // once for the whole sequence.
    sequence->SetLoops(2).OnComplete([&] { ++completions; });

    // A frame step that never lands on the loop's end, so a lost overshoot would show in the second loop.
    constexpr float Step = 0.035f;
    // Frame 43 is the first past a loop's end (1.505 s) and frame 86 the first past both (3.01 s);
    // the frames left over check that nothing moves or fires afterwards.
    for (int frame = 1; frame <= 100; ++frame) {
        engine.RunFrame(Step);
        double elapsed = frame * static_cast<double>(Step);
        ExpectNear(t.localPosition(), ExpectedPauseMovePauseMove(elapsed), 1e-4f);
        EXPECT_EQ(callbacks, elapsed < 1.5 ? 0 : elapsed < 3.0 ? 1 : 2) << "at " << elapsed;
        EXPECT_EQ(completions, elapsed < 3.0 ? 0 : 1) << "at " << elapsed;
    }
    EXPECT_TRUE(sequence->IsComplete());
}

TEST_F(Sequences, NestedTweenRunsOnlyOnTheSequenceTimeline) {
    Transform& t = NewTransform();
    auto sequence = NewSequence();
    auto move = MoveTo(t, {3, 0, 0}, 0.5f);
    move->SetEase(Ease::Linear);
    sequence->AppendInterval(0.5f).Append(move);
    // The move was created as a tween of its own, but once appended it no longer counts beside the
    // sequence.
    EXPECT_EQ(engine.tweens().activeCount(), 1u);
    // 28 frames are 0.47 s, still in the pause. 45 are 0.75 s, half way through the move, and 65
    // are past its end at 1 s.
    RunFrames(28);
    EXPECT_EQ(t.position(), Vector3(0, 0, 0));
    RunFrames(17);
    ExpectNear(t.position(), {1.5f, 0, 0});
    RunFrames(20);
    EXPECT_EQ(t.position(), Vector3(3, 0, 0));
}

TEST_F(Sequences, JoinRunsWithTheLastAppended) {
    Transform& t = NewTransform();
    auto sequence = NewSequence();
    auto move = MoveTo(t, {2, 0, 0}, 1.0f);
    auto grow = ScaleTo(t, {3, 3, 3}, 0.5f);
    auto lift = MoveTo(t, {2, 4, 0}, 0.5f);
    // The list holds copies of the handles; the ease still reaches the tweens they refer to.
    for (auto& tween : {move, grow, lift}) tween->SetEase(Ease::Linear);
    // Join starts grow together with move. Lift then waits for the longer of the two, at 1 s, not
    // for the end of grow at 0.5 s.
    sequence->Append(move).Join(grow).Append(lift);
    RunFrames(15);
    ExpectNear(t.position(), {0.5f, 0, 0});
    ExpectNear(t.localScale(), {2, 2, 2});
    RunFrames(30);  // the move is done at 1 s, the lift is only after it
    EXPECT_EQ(t.localScale(), Vector3(3, 3, 3));
    ExpectNear(t.position(), {1.5f, 0, 0});
    RunFrames(30);
    // At 1.25 s the lift is half done, so y is 2, and x stays at the 2 where the first move ended.
    ExpectNear(t.position(), {2, 2, 0});
}

TEST_F(Sequences, CallbacksRunInTimelineOrderEvenWithinOneFrame) {
    std::vector<std::string> order;
    // Copies the text into the callback, since the parameter is gone by the time it runs, but
    // refers to the one shared list.
    auto note = [&order](std::string what) { return [&order, what] { order.push_back(what); }; };
    auto sequence = NewSequence();
    auto first = MoveTo(NewTransform(), {1, 0, 0}, 0.01f);
    first->OnComplete(note("first"));
    auto second = MoveTo(NewTransform(), {1, 0, 0}, 0.01f);
    second->OnComplete(note("second"));
    sequence->AppendCallback(note("start")).Append(first).AppendCallback(note("middle")).Append(second);
    sequence->AppendCallback(note("end")).OnComplete(note("sequence"));
    // A single frame of 0.1 s passes both moves of 0.01 s, so the whole timeline runs in one tick
    // and the order cannot come from the frames.
    RunFrames(1, 0.1f);
    EXPECT_EQ(order, (std::vector<std::string>{"start", "first", "middle", "second", "end", "sequence"}));
}

TEST_F(Sequences, CompletingJumpsToTheEndRunningWhatIsLeft) {
    Transform& t = NewTransform();
    int callbacks = 0;
    auto sequence = NewSequence();
    sequence->Append(MoveTo(t, {1, 0, 0}, 0.5f)).AppendCallback([&] { ++callbacks; });
    sequence->Append(MoveTo(t, {1, 1, 0}, 0.5f)).SetLoops(-1);
    RunFrames(10);
    // Ten frames in, the first move is still under way. Killing with completion finishes the
    // current pass once: both moves reach their ends and the callback runs one time, in spite of
    // the loop setting.
    sequence->Kill(true);
    EXPECT_EQ(t.position(), Vector3(1, 1, 0));
    EXPECT_EQ(callbacks, 1);
    EXPECT_TRUE(sequence->IsComplete());
}

TEST_F(Sequences, KilledSequenceStopsItsTweensWhereTheyAre) {
    Transform& t = NewTransform();
    auto move = MoveTo(t, {1, 0, 0}, 1.0f);
    auto sequence = NewSequence();
    sequence->Append(move);
    RunFrames(20);
    // Without completion the target stays where it is, and the move inside is ended along with its
    // sequence.
    sequence->Kill();
    const Vector3 stopped = t.position();
    RunFrames(60);
    EXPECT_EQ(t.position(), stopped);
    EXPECT_FALSE(move->IsActive());
}

TEST_F(Sequences, DestroyedTargetEndsTheWholeSequenceQuietly) {
    LogCapture log;
    GameObject* object = GameObject::Create("Carried");
    int callbacks = 0;
    auto sequence = NewSequence();
    sequence->Append(MoveTo(object->transform(), {1, 0, 0}, 0.5f)).AppendCallback([&] { ++callbacks; });
    sequence->OnComplete([&] { ++callbacks; });
    RunFrames(10);
    Destroy(object);
    // Long enough for the sequence to have ended by itself, so a callback that still fired would
    // be counted.
    RunFrames(60);
    EXPECT_EQ(callbacks, 0);
    EXPECT_FALSE(sequence->IsActive());
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(Sequences, RefusesTweensItCannotTake) {
    LogCapture log;
    Transform& t = NewTransform();
    auto running = MoveTo(t, {1, 0, 0}, 1.0f);
    // Starts the tween on its own, which is what makes the later Append refuse it.
    RunFrames(1);
    auto outer = NewSequence();
    auto inner = NewSequence();
    auto lone = NewSequence();
    // The one Append here that is accepted. It sets up two refusals below: outer cannot go into
    // inner, and inner cannot go into a second sequence.
    outer->Append(inner);
    outer->Append(running);
    inner->Append(outer);
    lone->Append(lone);
    lone->Append(inner);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Sequence: the tween has started on its own already"));
    // Once directly, with lone in lone, and once through nesting, with outer in inner.
    EXPECT_EQ(log.Count("Sequence: a sequence cannot contain itself"), 2u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Sequence: the tween is in a sequence already"));

    // Starts outer, after which its timeline is fixed.
    RunFrames(1);
    outer->Append(MoveTo(t, {2, 0, 0}, 1.0f));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Sequence: a sequence cannot change once it has started"));
    // The refused tween still runs on its own.
    EXPECT_TRUE(running->IsActive());
}

}  // namespace
