// Obstacles and jump ramps on a test course: what a hit or a ramp costs, the knock-back, and death on an
// empty stretcher.

#include "CourseFixture.h"

#include "hazards/CoursePieces.h"

#include <algorithm>

namespace game::testing {
namespace {

class ObstacleTest : public CourseFixture {};

TEST_F(ObstacleTest, AHitThrowsWhatIsCarriedUpToItsCountAndTheNextHitOnAnEmptyStackKills) {
    Place("Pieces/Barricade", {0, 0, 12}).GetComponent<Obstacle>()->DropSoldier = 3;
    TapToStart();
    Carry(1);
    ASSERT_EQ(Carried(), 1u);
    ASSERT_TRUE(RunUntilZ(10.5f));

    // Thrown up and back the way it came: the run reflected about the barricade's face.
    bool flew = false, landedFlight = false;
    float lastFlightSpeed = 0;
    for (int i = 0; i < 200 && !landedFlight; ++i) {
        Steps(1);
        bool inFlight = CarriedStretcher().isJumping;
        float speed = glm::length(Body().velocity());
        if (inFlight && !flew) {
            flew = true;
            EXPECT_NEAR(Body().velocity().z, -8, 1.5f);
            EXPECT_GT(Body().velocity().y, 10);
        }
        if (flew && !inFlight) {
            landedFlight = true;
            EXPECT_GT(lastFlightSpeed, 8) << "the knock-back lasts while the speed is above 8";
        }
        lastFlightSpeed = speed;
    }
    ASSERT_TRUE(flew && landedFlight);
    EXPECT_EQ(Carried(), 0u) << "the one soldier is thrown, though the barricade would take three";
    EXPECT_NE(Runner().charactorStatus, CharactorStatus::DEAD);

    // Running on, it meets the barricade again with nothing left to lose.
    Steps(200);
    EXPECT_EQ(Runner().charactorStatus, CharactorStatus::DEAD);
    EXPECT_GE(TheGame().gameStatus, GameStatus::READY_SETTLE);
}

TEST_F(ObstacleTest, AFreshObstacleOrRampCostsExactlyOneSoldier) {
    struct Case {
        const char* piece;
        size_t left;  // of three carried
    };
    for (Case c : {Case{"Pieces/Barrels", 2}, Case{"Pieces/Ramp", 2}}) {
        SCOPED_TRACE(c.piece);
        TheGame().EnterLevel();
        ClearCourse();
        GroundFrom(-20, 400);
        Place(c.piece, {0, 0, 12});
        TapToStart();
        Carry(3);
        ASSERT_TRUE(RunUntilZ(9));
        Steps(25);  // the meeting, before a knocked-back runner could come back for more
        EXPECT_EQ(Carried(), c.left);
        EXPECT_NE(Runner().charactorStatus, CharactorStatus::DEAD);
    }
}

TEST_F(ObstacleTest, ARampWithAnEmptyStackStillJumpsAndNeverKills) {
    Place("Pieces/Ramp", {0, 0, 12});
    TapToStart();
    ASSERT_TRUE(RunUntilZ(9));
    float peak = 0;
    bool jumped = false;
    for (int i = 0; i < 90; ++i) {
        Steps(1);
        jumped = jumped || Runner().charactorStatus == CharactorStatus::JUMP;
        peak = std::max(peak, Runner().transform()->position().y);
    }
    EXPECT_TRUE(jumped);
    EXPECT_GT(peak, 1.5f);
    EXPECT_EQ(Runner().charactorStatus, CharactorStatus::RUN);
}

}  // namespace
}  // namespace game::testing
