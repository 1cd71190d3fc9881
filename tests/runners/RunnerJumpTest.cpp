// The jump arc, victory and death of the runner and its rear bearer.

#include "RunnerFixture.h"

#include "platform/anim/RagdollController.h"
#include "platform/render/CameraBrain.h"
#include "support/TraceFile.h"

#include <algorithm>
#include <vector>

namespace game::testing {
namespace {

using platform::testing::TraceFile;

// Puts a running runner through a jump, a win and a death by calling its methods directly, then
// checks the runner, its rear bearer and the stretcher, partly frame by frame and partly from the
// trace. Where a test reads the trace, it opens it only once the runner is at speed, so that the
// expected event counts cover the action under test and not the start of the race. Event times are
// compared with the game clock, which moves 0.02 s a frame.
class RunnerJumpTest : public RunnerFixture {
protected:
    // Runs straight for a second on a long flat course.
    void StartRunning() {
        GroundFrom(-20, 300);
        TapToStart();
        Steps(50);
    }

    // Gives the time of the first matching change, or -1 when there is none. No real time is
    // negative, so a missing event makes the time differences below fail instead of passing by
    // chance.
    static double TimeOf(const TraceFile& trace, const std::string& name, const std::string& to) {
        for (const auto& change : trace.Events("runner"))
            if (change["args"]["name"] == name && change["args"]["to"] == to) return change["time"];
        return -1;
    }
};

TEST_F(RunnerJumpTest, TheArcIsLongHighAndTimedAsItShouldBeKinematicThroughoutAndLandsRunning) {
    StartRunning();
    TraceFile trace;
    platform::Vector3 takeOff = Runner().transform()->position();
    Runner().SetStatus(CharactorStatus::JUMP);
    EXPECT_TRUE(Body().isKinematic());
    EXPECT_TRUE(CarriedStretcher().isJumping);

    float peak = takeOff.y;
    platform::Vector3 arcEnd{0, 0, 0};
    double arcEndedAt = -1, landedAt = -1;
    for (int i = 0; i < 60 && landedAt < 0; ++i) {
        // By this frame, 0.2 s in, the bearer has jumped too. A restarted arc would end ten frames
        // late and miss the JumpSeconds check below.
        if (i == 10) Runner().SetStatus(CharactorStatus::JUMP);  // a second trigger mid-arc starts nothing
        Steps(1);
        platform::Vector3 at = Runner().transform()->position();
        EXPECT_NEAR(Bearer().transform()->position().y, at.y, 1e-4f) << "the bearer at its runner's y, frame " << i;
        // Landing frees the body, so this exit has to come before the kinematic check, which holds
        // only for frames still in the jump.
        if (Runner().charactorStatus == CharactorStatus::RUN) {
            landedAt = platform::Time::time();
            break;
        }
        EXPECT_TRUE(Body().isKinematic()) << "frame " << i;
        peak = std::max(peak, at.y);
        // The arc ends one frame before the landing: the stretcher's flag drops while the status
        // is still JUMP, and the end point is taken in that gap.
        if (arcEndedAt < 0 && !CarriedStretcher().isJumping) {
            arcEndedAt = platform::Time::time();
            arcEnd = at;
        }
    }
    double jumpedAt = TimeOf(trace, "Player_Doctor", "JUMP");
    ASSERT_GE(arcEndedAt, 0) << "the arc never ended";
    ASSERT_GE(landedAt, 0) << "never landed";
    // Looser than the checks on the arc's end, because the height is sampled once a frame and the
    // middle of 45 frames falls between the 22nd and the 23rd.
    EXPECT_NEAR(peak - takeOff.y, Charactor::JumpHeight, 0.01f);
    EXPECT_NEAR(arcEnd.z - takeOff.z, Charactor::JumpLength, 1e-3f);
    EXPECT_NEAR(arcEnd.x, takeOff.x, 1e-3f);
    EXPECT_NEAR(arcEnd.y, takeOff.y, 1e-3f);
    EXPECT_NEAR(arcEndedAt - jumpedAt, Charactor::JumpSeconds, 1e-4) << "45 frames of 0.02 s";
    EXPECT_NEAR(landedAt - arcEndedAt, step, 1e-4) << "the first physics step after the arc finds ground";
    EXPECT_FALSE(Body().isKinematic());
    EXPECT_FALSE(CarriedStretcher().isJumping);
    EXPECT_EQ(trace.Events("runner").size(), 4u) << "one jump and one landing each, for runner and bearer";
    EXPECT_NEAR(TimeOf(trace, "Pet_Doctor", "JUMP") - jumpedAt, 0.1, 1e-3);
}

TEST_F(RunnerJumpTest, AnArcThatEndsWithNoGroundBelowLeavesTheRunnerWhereItEndedStillJumping) {
    constexpr float edge = 6;
    GroundFrom(-20, edge);
    TapToStart();
    // Only 0.2 s of running, so that the runner is still well short of the edge when it takes off.
    Steps(10);
    platform::Vector3 takeOff = Runner().transform()->position();
    ASSERT_GT(takeOff.z + Charactor::JumpLength, edge + 1) << "the arc is meant to end past the ground";
    Runner().SetStatus(CharactorStatus::JUMP);
    Steps(60);  // the arc, and a quarter of a second more
    EXPECT_EQ(Runner().charactorStatus, CharactorStatus::JUMP);
    // Still kinematic, the body feels no gravity, which is why the runner hangs at its take-off
    // height instead of falling.
    EXPECT_TRUE(Body().isKinematic());
    EXPECT_NEAR(Runner().transform()->position().z - takeOff.z, Charactor::JumpLength, 1e-3f);
    EXPECT_NEAR(Runner().transform()->position().y, takeOff.y, 1e-3f);
}

TEST_F(RunnerJumpTest, WinningTwiceChangesNothingAndTheBearerStrikesTheSecondPose) {
    StartRunning();
    TraceFile trace;
    Runner().Win();
    platform::Vector3 at = Runner().transform()->position();
    Runner().Win();
    EXPECT_EQ(Runner().charactorStatus, CharactorStatus::VICTORY);
    EXPECT_EQ(Bearer().charactorStatus, CharactorStatus::VICTORY1);
    EXPECT_TRUE(Runner().isReachEnd);
    EXPECT_FALSE(Runner().isCanMove);
    // SetStatus(VICTORY) alone leaves the body non-kinematic, as the status test expects, so Win
    // has to hold it still by a step of its own.
    EXPECT_TRUE(Body().isKinematic());
    EXPECT_NE(CarriedStretcher().GetComponent<platform::Rigidbody>(), nullptr);
    EXPECT_EQ(trace.Events("camera").size(), 1u);
    EXPECT_EQ(trace.Events("camera")[0]["args"]["type"], 3);
    EXPECT_EQ(trace.Events("runner").size(), 2u) << "the runner to VICTORY, the bearer to VICTORY1, once";
    auto state = [](platform::Component& carrier) {
        return Required(carrier.gameObject()->GetComponentInChildren<platform::Animator>()).GetInteger("state");
    };
    EXPECT_EQ(state(Runner()), 3);
    EXPECT_EQ(state(Bearer()), 4);
    Steps(60);
    EXPECT_EQ(Runner().transform()->position(), at) << "a winner stands";
    EXPECT_EQ(TheGame().gameStatus, GameStatus::SETTLE);
}

TEST_F(RunnerJumpTest, DeathCollapsesBothBearersBlendsToTheDeathCameraAndSettlesOnce) {
    StartRunning();
    TraceFile trace;
    Runner().SetDie();
    // No frame runs between the death and the checks up to the pelvis heights, so the bearer's
    // status and both limp ragdolls must come from the SetDie call itself.
    double diedAt = platform::Time::time();
    EXPECT_EQ(Bearer().charactorStatus, CharactorStatus::DEAD);
    for (auto* carrier : std::vector<platform::Component*>{&Runner(), &Bearer()}) {
        auto* ragdoll = carrier->gameObject()->GetComponentInChildren<platform::RagdollController>(true);
        ASSERT_NE(ragdoll, nullptr);
        EXPECT_TRUE(ragdoll->isLimp());
    }
    // Long enough for the bodies to drop and for both status changes, the later of which comes at
    // most about 1.04 s after the death.
    Steps(75);  // 1.5 s
    EXPECT_LT(Bone(Runner(), "Bip001 Pelvis").position().y, 0.5f);
    // Dropped, the stretcher stands on its legs on the ground (their feet 0.62 below its frame's origin).
    EXPECT_NEAR(CarriedStretcher().transform()->position().y, -0.62f, 0.1f);
    EXPECT_LT(Bone(Bearer(), "Bip001 Pelvis").position().y, 0.5f);
    auto* brain = platform::GameObject::Find("Main Camera")->GetComponent<platform::CameraBrain>();
    EXPECT_EQ(brain->activeVirtualCamera(), TheGame().GetCineCamera(2));
    ASSERT_EQ(trace.Events("camera").size(), 1u);
    EXPECT_EQ(trace.Events("camera")[0]["args"]["type"], 2);
    EXPECT_EQ(trace.Events("camera")[0]["args"]["blend"], 2.0) << "the death camera blends in";

    // Exactly two changes are expected: READY_SETTLE within a frame of the death, then SETTLE one
    // second later, give or take a frame. A second settling in the 1.5 s would show up as extra
    // entries.
    std::vector<std::pair<std::string, double>> statuses;
    for (const auto& change : trace.Events("status")) statuses.emplace_back(change["args"]["to"], change["time"]);
    ASSERT_EQ(statuses.size(), 2u);
    EXPECT_EQ(statuses[0].first, "READY_SETTLE");
    EXPECT_EQ(statuses[1].first, "SETTLE");
    EXPECT_NEAR(statuses[0].second, diedAt, step + 1e-6);
    EXPECT_NEAR(statuses[1].second - statuses[0].second, 1, step + 1e-6);
}

}  // namespace
}  // namespace game::testing
