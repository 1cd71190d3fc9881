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

class RunnerJumpTest : public RunnerFixture {
protected:
    // Runs straight for a second on a long flat course.
    void StartRunning() {
        GroundFrom(-20, 300);
        TapToStart();
        Steps(50);
    }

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
    double landedAt = -1;
    for (int i = 0; i < 60 && landedAt < 0; ++i) {
        if (i == 10) Runner().SetStatus(CharactorStatus::JUMP);  // a second trigger mid-arc starts nothing
        float runnerBefore = Runner().transform()->position().y;
        Steps(1);
        platform::Vector3 at = Runner().transform()->position();
        peak = std::max(peak, at.y);
        // The bearer stands at its runner's height as the runner's frame left it.
        EXPECT_NEAR(Bearer().transform()->position().y, runnerBefore, std::abs(at.y - runnerBefore) + 1e-4f);
        if (Runner().charactorStatus == CharactorStatus::RUN) landedAt = platform::Time::time();
        else
            EXPECT_TRUE(Body().isKinematic()) << "frame " << i;
    }
    platform::Vector3 landing = Runner().transform()->position();
    EXPECT_NEAR(peak - takeOff.y, Charactor::JumpHeight, 0.05f);
    EXPECT_NEAR(landing.z - takeOff.z, Charactor::JumpLength, 0.2f) << "the arc plus one landing step";
    EXPECT_NEAR(landing.x, takeOff.x, 1e-3f);
    double jumpedAt = TimeOf(trace, "Player_Doctor", "JUMP");
    // The arc starts on the tween tick after the trigger; the landing is the first physics step after it.
    EXPECT_GE(landedAt - jumpedAt, Charactor::JumpSeconds);
    EXPECT_LE(landedAt - jumpedAt, Charactor::JumpSeconds + 2 * step + 1e-3);
    EXPECT_FALSE(Body().isKinematic());
    EXPECT_FALSE(CarriedStretcher().isJumping);
    EXPECT_EQ(trace.Events("runner").size(), 4u) << "one jump and one landing each, for runner and bearer";
    EXPECT_NEAR(TimeOf(trace, "Pet_Doctor", "JUMP") - jumpedAt, 0.1, step + 1e-3);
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
    EXPECT_TRUE(Body().isKinematic());
    EXPECT_NE(CarriedStretcher().GetComponent<platform::Rigidbody>(), nullptr);
    EXPECT_EQ(trace.Events("camera").size(), 1u);
    EXPECT_EQ(trace.Events("camera")[0]["args"]["type"], 3);
    Steps(60);
    EXPECT_EQ(Runner().transform()->position(), at) << "a winner stands";
    EXPECT_EQ(TheGame().gameStatus, GameStatus::SETTLE);
}

TEST_F(RunnerJumpTest, DeathCollapsesBothBearersBlendsToTheDeathCameraAndSettlesOnce) {
    StartRunning();
    TraceFile trace;
    Runner().SetDie();
    double diedAt = platform::Time::time();
    EXPECT_EQ(Bearer().charactorStatus, CharactorStatus::DEAD);
    for (auto* carrier : std::vector<platform::Component*>{&Runner(), &Bearer()}) {
        auto* ragdoll = carrier->gameObject()->GetComponentInChildren<platform::RagdollController>(true);
        ASSERT_NE(ragdoll, nullptr);
        EXPECT_TRUE(ragdoll->isLimp());
    }
    Steps(75);  // 1.5 s
    EXPECT_LT(Bone(Runner(), "Bip001 Pelvis").position().y, 0.5f);
    // Dropped, the stretcher stands on its legs on the ground (their feet 0.62 below its frame's origin).
    EXPECT_NEAR(CarriedStretcher().transform()->position().y, -0.62f, 0.1f);
    EXPECT_LT(Bone(Bearer(), "Bip001 Pelvis").position().y, 0.5f);
    auto* brain = platform::GameObject::Find("Main Camera")->GetComponent<platform::CameraBrain>();
    EXPECT_EQ(brain->activeVirtualCamera(), TheGame().GetCineCamera(2));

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
