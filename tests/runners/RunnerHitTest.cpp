// The runner hit by a real course piece: the knock-back's flight and its end after each frame, and death with
// an empty stretcher, where runner and rear bearer collapse as ragdolls that nothing holds up.

#include "hazards/CourseFixture.h"

#include "platform/physics/Physics.h"

namespace game::testing {
namespace {

class RunnerHitTest : public CourseFixture {};

TEST_F(RunnerHitTest, AKnockedBackRunnerFallsATenthOfGravityFasterEachFrameUntilItIsNoFasterThanEight) {
    Place("Pieces/Barricade", {0, 0, 12});
    TapToStart();
    Carry(1);
    ASSERT_TRUE(RunUntilZ(10.5f));
    float g = platform::Physics::gravity().y;
    int flightFrames = 0;
    bool ended = false;
    platform::Vector3 before = Body().velocity();
    bool flyingBefore = false;
    for (int i = 0; i < 200 && !ended; ++i) {
        Steps(1);
        platform::Vector3 now = Body().velocity();
        bool flying = CarriedStretcher().isJumping;
        if (flyingBefore && flying && Runner().transform()->position().y > 0.2f) {
            ++flightFrames;
            // The physics step's own gravity, then a tenth more after the frame's updates.
            EXPECT_NEAR(now.y - before.y, g * step + 0.1f * g, 1e-3f) << "frame " << i;
        }
        if (flyingBefore && !flying) {
            ended = true;
            EXPECT_LE(glm::length(now), 8.05f) << "the knock-back ends once the runner is no faster than 8";
        }
        before = now;
        flyingBefore = flying;
    }
    EXPECT_GT(flightFrames, 5);
    EXPECT_TRUE(ended);
    EXPECT_NE(Runner().charactorStatus, CharactorStatus::DEAD);
}

TEST_F(RunnerHitTest, RunIntoEachKillingPieceWithNothingCarriedTheRunnerAndTheBearerCollapseWithinASecondAndAHalf) {
    for (const char* piece : {"Pieces/Barricade", "Pieces/Sandbags", "Pieces/Barrels", "Pieces/Tank"}) {
        SCOPED_TRACE(piece);
        TheGame().EnterLevel();
        ClearCourse();
        GroundFrom(-20, 400);
        platform::GameObject& placed = Place(piece, {0, 0, 12});
        TapToStart();
        for (int i = 0; i < 300 && Runner().charactorStatus != CharactorStatus::DEAD; ++i) Steps(1);
        ASSERT_EQ(Runner().charactorStatus, CharactorStatus::DEAD);
        Steps(75);  // 1.5 s
        EXPECT_LT(Bone(Runner(), "Bip001 Pelvis").position().y, 0.5f) << "the runner";
        EXPECT_LT(Bone(Bearer(), "Bip001 Pelvis").position().y, 0.5f) << "the bearer";
        platform::DestroyImmediate(&placed);
    }
}

}  // namespace
}  // namespace game::testing
