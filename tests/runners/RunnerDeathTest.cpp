// Death on the real course pieces: a runner that runs into one with an empty stretcher collapses, with its
// rear bearer, as ragdolls that nothing holds up.

#include "hazards/CourseFixture.h"

namespace game::testing {
namespace {

class RunnerDeathTest : public CourseFixture {};

TEST_F(RunnerDeathTest, RunIntoEachKillingPieceWithNothingCarriedTheRunnerAndTheBearerCollapseWithinASecondAndAHalf) {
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
