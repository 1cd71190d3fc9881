// A scripted finger played through the real engine: what the handlers hear, frame by frame.

#include "FingerLog.h"

#include "platform/app/Engine.h"
#include "platform/app/Log.h"
#include "platform/input/FingerTracker.h"
#include "platform/input/ScriptedFingers.h"
#include "platform/input/TouchInput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

using input_test::FingerLog;
using Lines = std::vector<std::string>;

// At this step frame n ends at n/60 s, so a script time becomes a frame number when multiplied by
// 60: 0.05 is frame 3 and 0.20 is frame 12.
constexpr float Frame = 1.0f / 60;

// Parses the text and hands the script to the input as a new source, so it has to run before the
// frames that should see its events. A parse failure ends only this helper, because gtest's ASSERT
// returns from the function it stands in; the calling test then goes on without a finger.
void Play(TouchInput& input, std::string_view text) {
    std::string error;
    std::optional<FingerScript> script = ParseFingerScript(text, "test", error);
    ASSERT_TRUE(script) << error;
    input.AddSource(std::make_unique<ScriptedFingers>(std::move(*script)));
}

void RunFrames(Engine& engine, int frames) {
    for (int i = 0; i < frames; ++i) engine.RunFrame(Frame);
}

// A logged line reads: frame, listener, event, finger index, position, movement. Both logs hear
// one event before the next is sent, A first because it subscribed first. Movement is measured
// from the previous frame's position: the two moves of frame 6 take the finger from (270,800) to
// (310,790), which gives (40,-10), and the stop at (300,800) is never heard.
TEST(ScriptedFinger, DownThenOneUpdateEveryFrameWithItsMovementThenUpInSubscriptionOrder) {
    Engine engine;
    TouchInput& input = engine.service<TouchInput>();
    FingerLog log;
    log.Listen(input, "A");
    log.Listen(input, "B");
    Play(input,
         "0.05 down 270 800\n"  // frame 3
         "0.10 move 300 800\n"  // frame 6, twice: only where it ends up counts
         "0.10 move 310 790\n"
         "0.15 move 290 790\n"  // frame 9
         "0.20 up\n");          // frame 12
    // Two frames more than the script needs, so that an update sent after the up would show in the
    // log.
    RunFrames(engine, 14);

    EXPECT_EQ((Lines{
                  "3 A down #0 (270,800) (0,0)",      "3 B down #0 (270,800) (0,0)",
                  "3 A update #0 (270,800) (0,0)",    "3 B update #0 (270,800) (0,0)",
                  "4 A update #0 (270,800) (0,0)",    "4 B update #0 (270,800) (0,0)",
                  "5 A update #0 (270,800) (0,0)",    "5 B update #0 (270,800) (0,0)",
                  "6 A update #0 (310,790) (40,-10)", "6 B update #0 (310,790) (40,-10)",
                  "7 A update #0 (310,790) (0,0)",    "7 B update #0 (310,790) (0,0)",
                  "8 A update #0 (310,790) (0,0)",    "8 B update #0 (310,790) (0,0)",
                  "9 A update #0 (290,790) (-20,0)",  "9 B update #0 (290,790) (-20,0)",
                  "10 A update #0 (290,790) (0,0)",   "10 B update #0 (290,790) (0,0)",
                  "11 A update #0 (290,790) (0,0)",   "11 B update #0 (290,790) (0,0)",
                  "12 A update #0 (290,790) (0,0)",   "12 B update #0 (290,790) (0,0)",
                  "12 A up #0 (290,790) (0,0)",       "12 B up #0 (290,790) (0,0)",
              }),
              log.lines);
    // A finger still is exactly still, not a rounding away from it.
    EXPECT_EQ(log.fingers[10].screenDelta, Vector2(0));
    // Its age counts real seconds from the frame it touched down.
    EXPECT_FLOAT_EQ(log.fingers.front().age, 0);
    // Down in frame 3 and up in frame 12 are nine frames apart, 0.15 s; the tolerance allows for
    // rounding in the summed frame times.
    EXPECT_NEAR(log.fingers.back().age, 9 * Frame, 1e-5);
}

// The last number of a script line names the contact, which is not the index the handlers see.
// Contact 5 gives back index 0 in frame 6, so contact 9 gets it in frame 9. It is still updated
// after index 1, since contact 7 touched earlier: the order follows the touches, not the indices.
TEST(ScriptedFinger, SeveralFingersTakeTheLowestFreeIndexAndAreReportedInTheOrderTheyTouched) {
    Engine engine;
    TouchInput& input = engine.service<TouchInput>();
    FingerLog log;
    log.Listen(input, "A");
    Play(input,
         "0.05 down 100 100 5\n"  // frame 3
         "0.05 down 200 200 7\n"
         "0.10 move 110 100 5\n"  // frame 6
         "0.10 move 200 230 7\n"
         "0.10 up 5\n"
         "0.15 down 300 300 9\n"  // frame 9: index 0 is free again
         "0.20 up 7\n"            // frame 12
         "0.20 up 9\n");
    RunFrames(engine, 12);

    EXPECT_EQ((Lines{
                  "3 A down #0 (100,100) (0,0)",    "3 A down #1 (200,200) (0,0)",
                  "3 A update #0 (100,100) (0,0)",  "3 A update #1 (200,200) (0,0)",
                  "4 A update #0 (100,100) (0,0)",  "4 A update #1 (200,200) (0,0)",
                  "5 A update #0 (100,100) (0,0)",  "5 A update #1 (200,200) (0,0)",
                  "6 A update #0 (110,100) (10,0)", "6 A update #1 (200,230) (0,30)",
                  "6 A up #0 (110,100) (10,0)",     "7 A update #1 (200,230) (0,0)",
                  "8 A update #1 (200,230) (0,0)",  "9 A down #0 (300,300) (0,0)",
                  "9 A update #1 (200,230) (0,0)",  "9 A update #0 (300,300) (0,0)",
                  "10 A update #1 (200,230) (0,0)", "10 A update #0 (300,300) (0,0)",
                  "11 A update #1 (200,230) (0,0)", "11 A update #0 (300,300) (0,0)",
                  "12 A update #1 (200,230) (0,0)", "12 A update #0 (300,300) (0,0)",
                  "12 A up #1 (200,230) (0,0)",     "12 A up #0 (300,300) (0,0)",
              }),
              log.lines);
}

// The three events fall between frame 2 at 0.033 s and frame 3. The down keeps the place of the
// touch, (10,20), the move shows in the update as (5,0), and the up repeats that position and
// movement. Looking only at the state at the end of the frame would lose the tap.
TEST(ScriptedFinger, ATapBetweenTwoFramesIsStillDownUpdateAndUp) {
    Engine engine;
    TouchInput& input = engine.service<TouchInput>();
    FingerLog log;
    log.Listen(input, "A");
    Play(input,
         "0.040 down 10 20\n"
         "0.045 move 15 20\n"
         "0.049 up\n");  // all before frame 3 at 0.05
    RunFrames(engine, 4);
    EXPECT_EQ((Lines{"3 A down #0 (10,20) (0,0)", "3 A update #0 (15,20) (5,0)", "3 A up #0 (15,20) (5,0)"}),
              log.lines);
}

TEST(ScriptedFinger, AnEventOnAFrameBoundaryLandsOnThatFrameThoughFrameTimesAddUpShort) {
    Engine engine;
    TouchInput& input = engine.service<TouchInput>();
    FingerLog log;
    log.Listen(input, "A");
    Play(input, "0.10 down 1 2\n");
    // 0.02f is a little under 0.02, so five frames add up to a little under 0.1.
    for (int i = 0; i < 5; ++i) engine.RunFrame(0.02f);
    // Only five frames are run, so an event that waited for a sixth would leave the log empty.
    EXPECT_EQ((Lines{"5 A down #0 (1,2) (0,0)", "5 A update #0 (1,2) (0,0)"}), log.lines);
}

// Ten thousand contacts in one frame: the first fingers get the lowest indices up to the limit, the rest are
// ignored with one warning, and the frame stays quick.
TEST(ScriptedFinger, ContactsBeyondTheLimitAreIgnoredWithOneWarning) {
    Engine engine;
    TouchInput& input = engine.service<TouchInput>();
    std::string script;
    // Each contact has its own number and goes down in frame 3; the lifts come in frame 6, so
    // eight frames cover both.
    for (int contact = 0; contact < 10000; ++contact) script += "0.05 down 270 800 " + std::to_string(contact) + "\n";
    for (int contact = 0; contact < 10000; ++contact) script += "0.10 up " + std::to_string(contact) + "\n";
    Play(input, script);
    std::vector<int> down;
    int up = 0;
    // Both subscriptions are declared after the vector and the counter their handlers write to,
    // and so are destroyed before them.
    FingerSubscription downs = input.Subscribe(FingerEvent::Down, [&](const Finger& f) { down.push_back(f.index); });
    FingerSubscription ups = input.Subscribe(FingerEvent::Up, [&](const Finger&) { ++up; });
    LogCapture log;
    RunFrames(engine, 8);

    ASSERT_EQ(down.size(), FingerTracker::kMaxFingers);
    for (size_t i = 0; i < down.size(); ++i) EXPECT_EQ(down[i], static_cast<int>(i));
    // The script lifts all 10000 contacts, but an ignored one must not send an up that had no
    // down.
    EXPECT_EQ(up, static_cast<int>(FingerTracker::kMaxFingers));
    // The limit is spelled out in this text, so a change to kMaxFingers has to be made here too.
    EXPECT_EQ(log.Count("more than 64 fingers are down at once; the others are ignored"), 1u);
}

}  // namespace
}  // namespace platform
