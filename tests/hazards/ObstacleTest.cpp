// Obstacles and jump ramps on a test course: what a hit or a ramp costs, the knock-back, and death on an
// empty stretcher.

#include "CourseFixture.h"

#include "hazards/CoursePieces.h"
#include "platform/render/MeshRenderer.h"
#include "support/TraceFile.h"

#include <algorithm>
#include <cmath>

namespace game::testing {
namespace {

using platform::testing::TraceFile;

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
    TraceFile trace;
    Steps(200);
    EXPECT_EQ(Runner().charactorStatus, CharactorStatus::DEAD);
    EXPECT_GE(TheGame().gameStatus, GameStatus::READY_SETTLE);
    auto deaths = trace.Events("death");
    ASSERT_EQ(deaths.size(), 1u);
    EXPECT_EQ(deaths[0]["args"]["cause"], "obstacle");
}

TEST_F(ObstacleTest, AFreshObstacleOrRampCostsExactlyOneSoldier) {
    struct Case {
        const char* piece;
        size_t left;  // of three carried
    };
    // The templates leave DropSoldier at a fresh component's value.
    for (Case c : {Case{"Pieces/Barricade", 2}, Case{"Pieces/Sandbags", 2}, Case{"Pieces/Barrels", 2},
                   Case{"Pieces/Ramp", 2}}) {
        SCOPED_TRACE(c.piece);
        TheGame().EnterLevel();
        ClearCourse();
        GroundFrom(-20, 400);
        platform::GameObject& piece = Place(c.piece, {0, 0, 12});
        TapToStart();
        Carry(3);
        ASSERT_TRUE(RunUntilZ(9));
        Steps(25);  // the meeting, before a knocked-back runner could come back for more
        EXPECT_EQ(Carried(), c.left);
        EXPECT_NE(Runner().charactorStatus, CharactorStatus::DEAD);
        platform::DestroyImmediate(&piece);  // not the level's: the next entry would leave it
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

TEST_F(ObstacleTest, TheKnockBackLeavesAlongTheRunReflectedAboutTheFaceAndEndsWhenTheSpeedFallsToEight) {
    // The barricade turned by `yaw`: its face towards the runner looks along -forward, the contact's normal.
    for (float yaw : {0.0f, 30.0f, -30.0f}) {
        SCOPED_TRACE(yaw);
        TheGame().EnterLevel();
        ClearCourse();
        GroundFrom(-20, 400);
        platform::GameObject& barricade = Place("Pieces/Barricade", {0, 0, 12}, {0, yaw, 0});
        platform::Vector3 run{0, 0, 1}, normal = -barricade.transform()->forward();
        platform::Vector3 reflected = glm::normalize(run - 2 * glm::dot(run, normal) * normal);
        TapToStart();
        Carry(2);

        int steps = 0;
        while (!CarriedStretcher().isJumping && steps++ < 200) Steps(1);
        ASSERT_TRUE(CarriedStretcher().isJumping) << "the runner never met the barricade";
        // The frame of the hit: 8 along the reflection, 15 up (less the frame's extra tenth of gravity).
        platform::Vector3 v = Body().velocity();
        EXPECT_NEAR(v.x, 8 * reflected.x, 0.05f);
        EXPECT_NEAR(v.z, 8 * reflected.z, 0.05f);
        EXPECT_NEAR(v.y, 15, 1.0f);
        platform::Vector3 hitAt = Runner().transform()->position();

        float speedBefore = glm::length(v);
        while (CarriedStretcher().isJumping && steps++ < 400) {
            speedBefore = glm::length(Body().velocity());
            Steps(1);
        }
        ASSERT_FALSE(CarriedStretcher().isJumping) << "the knock-back never ended";
        EXPECT_GT(speedBefore, 8) << "it lasts while the speed is above 8";
        // 8, and the hair above it that the runner forgives.
        EXPECT_LE(glm::length(Body().velocity()), 8.05f) << "and ends in the frame the speed is 8";
        platform::Vector3 flown = Runner().transform()->position() - hitAt;
        flown.y = 0;
        EXPECT_GT(glm::length(flown), 1);
        EXPECT_GT(glm::dot(glm::normalize(flown), reflected), 0.995f) << "away along the reflection";
        EXPECT_EQ(Carried(), 1u);
        platform::DestroyImmediate(&barricade);  // not the level's: the next entry would leave it
    }
}

TEST_F(ObstacleTest, ARampTakenWithAFullStackThrowsItsCountFromTheTop) {
    constexpr int Drop = 4;
    PlaceVariant<Bridge>("Pieces/Ramp", {0, 0, 12}, 0, [](Bridge& ramp) { ramp.DropSoldier = Drop; });
    TapToStart();
    size_t full = CarriedStretcher().HangingPoints().size();
    Carry(static_cast<int>(full));
    ASSERT_EQ(Carried(), full);
    ASSERT_EQ(CarriedStretcher().GetEmptyHangdingPoint(), nullptr) << "every hanging point taken";
    std::vector<platform::Ref<platform::GameObject>> before = CarriedStretcher().Soldiers();
    ASSERT_TRUE(RunUntilZ(9));
    Steps(25);
    EXPECT_EQ(Runner().charactorStatus, CharactorStatus::JUMP);
    const auto& after = CarriedStretcher().Soldiers();
    ASSERT_EQ(after.size(), full - Drop);
    // The bottom riders stay, in their order: the ones gone are the last put on.
    for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i].get(), before[i].get()) << "rider " << i;
}

TEST_F(ObstacleTest, AWallIsNeverDrawnButStopsTheRunner) {
    // Turned across the lane: 10 wide, 3 high, 1 deep.
    platform::GameObject& wall = Place("Pieces/Wall", {0, 1.5f, 12}, {0, 90, 0});
    auto* renderer = wall.GetComponent<platform::MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_FALSE(renderer->enabled());
    TapToStart();
    Steps(150);
    EXPECT_LT(Runner().transform()->position().z, 12) << "it never got through";
    EXPECT_NE(Runner().charactorStatus, CharactorStatus::DEAD) << "an untagged wall only blocks";
}

}  // namespace
}  // namespace game::testing
