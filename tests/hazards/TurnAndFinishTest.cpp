// Turn markers and the finish line on a test course.

#include "CourseFixture.h"

#include "hazards/CoursePieces.h"

#include <cmath>

namespace game::testing {
namespace {

class TurnAndFinishTest : public CourseFixture {
protected:
    static float Yaw(const platform::Transform& t) { return t.eulerAngles().y; }
    // How far from the run's first heading, in degrees either way.
    static float Turned(const platform::Transform& t) {
        float yaw = Yaw(t);
        return std::abs(yaw > 180 ? yaw - 360 : yaw);
    }
};

TEST_F(TurnAndFinishTest, ATurnTurnsTheRunnerInASecondItsStretcherAndBearerInTwoAndWorksOnce) {
    platform::GameObject& marker = Place("Pieces/TurnMarker", {0, 0, 10});
    GroundAlongX(10, 0, 80);
    TapToStart();
    ASSERT_TRUE(RunUntilZ(8.5f));
    // Frame by frame up to the one in which the runner starts turning: nothing turns before it, and the
    // stretcher and the bearer start in that same frame.
    platform::Transform &runner = *Runner().transform(), &stretcher = *CarriedStretcher().transform(),
                        &bearer = *Bearer().transform();
    int steps = 0;
    while (Turned(runner) < 1e-3f && steps++ < 60) {
        EXPECT_LT(Turned(stretcher), 1e-3f);
        EXPECT_LT(Turned(bearer), 1e-3f);
        Steps(1);
    }
    ASSERT_GT(Turned(runner), 1e-3f) << "the runner never turned";
    EXPECT_GT(Turned(stretcher), 1e-3f);
    EXPECT_GT(Turned(bearer), 1e-3f);
    EXPECT_TRUE(marker.GetComponent<TurnOff>()->isTrigger);

    // That frame ran at most one frame of the turn: 44 more make 0.9 s at most, 50 more a second at least.
    Steps(44);
    EXPECT_LT(Yaw(runner), 89.5f) << "not done before the second is up";
    Steps(6);
    EXPECT_NEAR(Yaw(runner), 90, 0.05f);
    EXPECT_LT(Yaw(stretcher), 85);
    EXPECT_LT(Yaw(bearer), 85);
    Steps(39);
    EXPECT_LT(Yaw(stretcher), 89.5f) << "not done before two seconds are up";
    EXPECT_LT(Yaw(bearer), 89.5f);
    Steps(11);
    EXPECT_NEAR(Yaw(stretcher), 90, 0.05f);
    EXPECT_NEAR(Yaw(bearer), 90, 0.05f);

    // Running along the marker's heading now, +x; the marker turns nobody a second time.
    Steps(20);
    EXPECT_NEAR(Body().velocity().x, 8, 0.2f);
    EXPECT_NEAR(Body().velocity().z, 0, 0.2f);
    platform::Vector3 at = runner.position();
    runner.SetPosition({0, at.y, 9.5f});
    runner.SetEulerAngles({0, 0, 0});
    Steps(30);
    EXPECT_EQ(Runner().charactorStatus, CharactorStatus::RUN);
    EXPECT_GT(runner.position().z, 11) << "through the marker again";
    EXPECT_NEAR(Yaw(runner), 0, 1e-3f);
}

TEST_F(TurnAndFinishTest, AtTheFinishTheRunnerSlidesToTheLineThenRunsAt1200WithoutSteering) {
    Place("Pieces/FinishLine", {3, 0, 20});
    Place("Pieces/FinishLine", {3, 0, 30});  // a second line changes nothing
    TapToStart();
    Carry(1);  // something left for the beds, so the line alone does not win
    ASSERT_TRUE(RunUntilZ(18.8f));
    int steps = 0;
    while (!Body().isKinematic() && steps++ < 20) Steps(1);
    ASSERT_TRUE(Body().isKinematic()) << "movement suspended for the slide";
    EXPECT_EQ(Runner().Forward_Speed, 1200);
    // From where the meeting frame's step left it, the slide takes as long as the speed before the line, 8,
    // needs for the way to the line's x and z, and ends on the first frame at or past that time.
    platform::Vector3 meeting = Runner().transform()->position();
    platform::Vector3 target{3, meeting.y, 20};
    const int due = static_cast<int>(std::ceil(glm::distance(meeting, target) / 8 / step - 1e-4f));
    int frames = 0;
    while (Body().isKinematic() && frames < 100) {
        Steps(1);
        ++frames;
    }
    EXPECT_EQ(frames, due);
    platform::Vector3 end = Runner().transform()->position();
    EXPECT_NEAR(end.x, 3, 1e-3f);
    EXPECT_NEAR(end.z, 20, 1e-3f);
    EXPECT_FALSE(Runner().isReachEnd) << "a soldier is still carried";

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

TEST_F(TurnAndFinishTest, ALineReachedWithAnEmptyStretcherWinsAtTheEndOfThatFrame) {
    Place("Pieces/FinishLine", {0, 0, 10});
    TapToStart();
    ASSERT_TRUE(RunUntilZ(8));
    int steps = 0;
    while (Runner().Forward_Speed != 1200 && steps++ < 30) {
        EXPECT_FALSE(Runner().isReachEnd);
        Steps(1);
    }
    ASSERT_EQ(Runner().Forward_Speed, 1200) << "never reached the line";
    EXPECT_TRUE(Runner().isReachEnd) << "won in the frame it met the line";
    EXPECT_EQ(Runner().charactorStatus, CharactorStatus::VICTORY);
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
