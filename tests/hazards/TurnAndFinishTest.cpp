// Turn markers and the finish line on a test course.

#include "CourseFixture.h"

#include "hazards/CoursePieces.h"

#include <cmath>

namespace game::testing {
namespace {

class TurnAndFinishTest : public CourseFixture {
protected:
    static float Yaw(const platform::Transform& t) { return t.eulerAngles().y; }
};

TEST_F(TurnAndFinishTest, ATurnTurnsTheRunnerInASecondItsStretcherAndBearerInTwoAndWorksOnce) {
    platform::GameObject& marker = Place("Pieces/TurnMarker", {0, 0, 10});
    TapToStart();
    ASSERT_TRUE(RunUntilZ(9.4f));
    // The frame the runner enters: all three start turning together.
    float runnerYaw = Yaw(*Runner().transform());
    while (std::abs(Yaw(*Runner().transform()) - runnerYaw) < 1e-3f) Steps(1);
    EXPECT_GT(Yaw(*CarriedStretcher().transform()), 0.01f);
    EXPECT_GT(Yaw(*Bearer().transform()), 0.01f);
    EXPECT_TRUE(marker.GetComponent<TurnOff>()->isTrigger);

    Steps(50);  // a second
    EXPECT_NEAR(Yaw(*Runner().transform()), 90, 0.5f);
    EXPECT_LT(Yaw(*CarriedStretcher().transform()), 85);
    EXPECT_LT(Yaw(*Bearer().transform()), 85);
    Steps(51);
    EXPECT_NEAR(Yaw(*CarriedStretcher().transform()), 90, 0.5f);
    EXPECT_NEAR(Yaw(*Bearer().transform()), 90, 0.5f);

    // Running along the marker's heading now, +x; the marker turns nobody a second time.
    Steps(20);
    EXPECT_NEAR(Body().velocity().x, 8, 0.2f);
    EXPECT_NEAR(Body().velocity().z, 0, 0.2f);
    platform::Vector3 at = Runner().transform()->position();
    Runner().transform()->SetPosition({0, at.y, 9.5f});
    Runner().transform()->SetEulerAngles({0, 0, 0});
    Steps(30);
    EXPECT_NEAR(Yaw(*Runner().transform()), 0, 1e-3f);
}

TEST_F(TurnAndFinishTest, AtTheFinishTheRunnerSlidesToTheLineThenRunsAt1200WithoutSteering) {
    Place("Pieces/FinishLine", {1.5f, 0, 20});
    Place("Pieces/FinishLine", {1.5f, 0, 30});  // a second line changes nothing
    TapToStart();
    Carry(1);  // something left for the beds, so the line alone does not win
    ASSERT_TRUE(RunUntilZ(18.8f));
    platform::Vector3 before = Runner().transform()->position();
    int steps = 0;
    while (!Body().isKinematic() && steps++ < 20) Steps(1);
    ASSERT_TRUE(Body().isKinematic()) << "movement suspended for the slide";
    // The slide ends on the line's x and z, at about the speed the runner had.
    platform::Vector3 start = Runner().transform()->position();
    float seconds = 0;
    while (Body().isKinematic() && seconds < 2) {
        Steps(1);
        seconds += step;
    }
    platform::Vector3 end = Runner().transform()->position();
    EXPECT_NEAR(end.x, 1.5f, 0.05f);
    EXPECT_NEAR(end.z, 20, 0.2f);
    EXPECT_NEAR(glm::distance(start, end) / seconds, 8, 1.5f);
    EXPECT_GT(end.z, before.z);

    // Then 1200: 24 units a second, and a drag changes nothing on the path.
    fingers->Press({0, 1}, FingerStart);
    platform::Vector2 at = FingerStart;
    for (int i = 0; i < 40; ++i) {
        at.x += 10;
        fingers->Move({0, 1}, at);
        Steps(1);
        EXPECT_FALSE(Body().isKinematic()) << "step " << i;
    }
    EXPECT_GT(Runner().transform()->position().z, 31);
    EXPECT_NEAR(Body().velocity().z, 24, 0.1f);
    EXPECT_NEAR(Body().velocity().x, 0, 0.05f);
    EXPECT_NEAR(ModelYaw(), 0, 1e-4f) << "no lean past the line";
    EXPECT_EQ(Runner().Forward_Speed, 1200);
}

TEST_F(TurnAndFinishTest, ALineReachedWithAnEmptyStretcherWins) {
    Place("Pieces/FinishLine", {0, 0, 10});
    TapToStart();
    ASSERT_TRUE(RunUntilZ(9.4f));
    int steps = 0;
    while (!Runner().isReachEnd && steps++ < 30) Steps(1);
    EXPECT_TRUE(Runner().isReachEnd);
    EXPECT_EQ(Runner().charactorStatus, CharactorStatus::VICTORY);
    EXPECT_EQ(Runner().Forward_Speed, 1200);
}

TEST_F(TurnAndFinishTest, TheEndWinsAndThrowsEverySoldierOffToStayOnTheCourse) {
    Place("Pieces/CourseEnd", {0, 0, 10});
    TapToStart();
    Carry(3);
    int steps = 0;
    while (!Runner().isReachEnd && steps++ < 200) Steps(1);
    ASSERT_TRUE(Runner().isReachEnd);
    EXPECT_NEAR(Runner().transform()->position().z, 9.5f - 0.35f, 0.2f) << "won where its capsule met the end";
    EXPECT_EQ(Carried(), 0u);
    Steps(400);
    size_t soldiersLeft = platform::FindObjectsOfType<Soldier>().size();
    EXPECT_EQ(soldiersLeft, 3u) << "thrown off at the end, never removed";
}

}  // namespace
}  // namespace game::testing
