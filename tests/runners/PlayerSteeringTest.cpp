// The finger on the player's runner: the first touch starts the race, drags fill the steering record, and
// lifting a finger lets the runner run straight.

#include "RunnerFixture.h"

#include "support/TraceFile.h"

namespace game::testing {
namespace {

using platform::testing::TraceFile;

class PlayerSteeringTest : public RunnerFixture {
protected:
    size_t StartsRaised(const TraceFile& trace) const {
        size_t starts = 0;
        for (const auto& emit : trace.Events("bus")) starts += emit["args"]["type"] == "START_GAME";
        return starts;
    }
};

TEST_F(PlayerSteeringTest, OnlyTheFirstTouchOfALevelStartsTheRaceWhetherItComesAsADownOrAMove) {
    struct Case {
        const char* what;
        bool pressFirst;  // the first report is a finger down (else a finger that was already down moves)
    };
    for (Case c : {Case{"down", true}, Case{"move", false}}) {
        SCOPED_TRACE(c.what);
        TraceFile trace;
        if (!c.pressFirst) {
            // Down before the level waits, so that its first report in the level is an update.
            TheGame().SetGameStatus(GameStatus::GAMING);
            fingers->Press({0, 7}, FingerStart);
            Steps(1);
            TheGame().EnterLevel();
            fingers->Move({0, 7}, FingerStart + platform::Vector2{12, 0});
        } else {
            fingers->Press({0, 7}, FingerStart);
        }
        Steps(1);
        EXPECT_EQ(StartsRaised(trace), 1u);
        EXPECT_EQ(TheGame().gameStatus, GameStatus::GAMING);
        EXPECT_TRUE(Runner().isCanMove);

        // Touches during the race and after the settlement raise nothing.
        fingers->Release({0, 7});
        fingers->Press({0, 8}, FingerStart);
        fingers->Move({0, 8}, FingerStart + platform::Vector2{5, 0});
        Steps(2);
        TheGame().SetGameStatus(GameStatus::SETTLE);
        fingers->Release({0, 8});
        fingers->Press({0, 9}, FingerStart);
        Steps(1);
        fingers->Move({0, 9}, FingerStart + platform::Vector2{-5, 0});
        Steps(1);
        fingers->Release({0, 9});
        Steps(1);
        EXPECT_EQ(StartsRaised(trace), 1u);
        TheGame().EnterLevel();
        Steps(1);
    }
}

TEST_F(PlayerSteeringTest, ABearerSteeredBeforeItsFirstFrameLeansFromItsFirstFrameOn) {
    // A race started by a finger already down in a level's first frame can steer the bearer before the
    // bearer's own first frame, when its model root is looked up.
    platform::GameObject* copy = platform::Instantiate(Bearer().gameObject());
    copy->SetName(Bearer().gameObject()->name());
    Pet& fresh = Required(copy->GetComponent<Pet>());
    EXPECT_NO_THROW(fresh.SetModelLocalEulerAngles(12));
    Steps(1);
    fresh.SetModelLocalEulerAngles(12);
    EXPECT_NEAR(Bone(fresh, "Doctor Root").localEulerAngles().y, 12, 1e-3f);
}

TEST_F(PlayerSteeringTest, WithSeveralFingersTheLastReportedWinsAndLiftingAnyOneRestsTheRecord) {
    TapToStart();
    fingers->Press({0, 1}, {100, 500});
    fingers->Press({0, 2}, {400, 500});
    Steps(1);
    fingers->Move({0, 1}, {105, 500});
    fingers->Move({0, 2}, {393, 500});
    Steps(1);
    EXPECT_EQ(Steering().walk_l_r.dir, WalkDir::LEFT);
    EXPECT_FLOAT_EQ(Steering().walk_l_r.speed, -7);
    EXPECT_FLOAT_EQ(Steering().walk_l_r.rotateY, -Cfg::Rotate_Speed);

    // The first finger drags on while the second lifts: the lift comes after the frame's moves.
    fingers->Move({0, 1}, {111, 500});
    fingers->Release({0, 2});
    Steps(1);
    EXPECT_EQ(Steering().walk_l_r.dir, WalkDir::NONE);
    EXPECT_FLOAT_EQ(Steering().walk_l_r.speed, 0);

    // A finger that holds still rests the record on that frame.
    fingers->Move({0, 1}, {121, 500});
    Steps(1);
    EXPECT_FLOAT_EQ(Steering().walk_l_r.speed, 10);
    Steps(1);
    EXPECT_EQ(Steering().walk_l_r.dir, WalkDir::NONE);
}

TEST_F(PlayerSteeringTest, WhileTheRunsEndIsHandedOverTheRecordKeepsItsLastValues) {
    TapToStart();
    fingers->Press({0, 1}, FingerStart);
    fingers->Move({0, 1}, FingerStart + platform::Vector2{6, 0});
    Steps(1);
    TheGame().SetGameStatus(GameStatus::READY_SETTLE);
    fingers->Move({0, 1}, FingerStart + platform::Vector2{2, 0});
    Steps(1);
    fingers->Release({0, 1});
    Steps(1);
    EXPECT_EQ(Steering().walk_l_r.dir, WalkDir::RIGHT);
    EXPECT_FLOAT_EQ(Steering().walk_l_r.speed, 6);
}

}  // namespace
}  // namespace game::testing
