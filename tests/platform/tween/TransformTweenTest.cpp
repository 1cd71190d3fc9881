/*
 * Checks the tweens that act on a Transform, and one on a plain float, by running a known number
 * of frames and comparing the target with a value worked by hand. Many tests set a linear ease, so
 * that half the time means half the way. Checks on the way allow a tolerance, while most final
 * ones demand the exact end value and run some frames beyond the duration to reach it.
 */
#include "TweenFixture.h"

#include "platform/math/Math.h"

#include <vector>

namespace {

using namespace platform;
using tween_test::ExpectNear;
using tween_test::Frame;
using tween_test::TweenFixture;

using TransformTweens = TweenFixture;

TEST_F(TransformTweens, MoveLandsExactlyOnItsEnd) {
    // Values that a float cannot hold exactly, so adding a scaled difference to the start could
    // miss the end by a rounding error.
    Transform& t = NewTransform({1.3f, 2.7f, -3.1f});
    const Vector3 end{4.1f, -2.9f, 9.7f};
    MoveTo(t, end, 0.5f);
    RunFrames(40);
    EXPECT_EQ(t.position(), end);
}

TEST_F(TransformTweens, AnUpdateCallbackSeesEveryTickThatMovedTheTweenUpToItsEnd) {
    platform::Transform& moved = NewTransform();
    std::vector<float> seen;
    auto tween = platform::MoveTo(moved, {0, 0, 6}, 0.1f);
    // With steps of 0.02 s the delay ends within the third tick. The move's own time is then 0.01,
    // 0.03, 0.05, 0.07, 0.09 and finally past 0.1, which makes six updates; the first is at 6 *
    // 0.01 / 0.1 = 0.6.
    tween->SetEase(platform::Ease::Linear).SetDelay(0.05f);
    bool completedAfterLastUpdate = false;
    tween->OnUpdate([&] { seen.push_back(moved.position().z); });
    // Reads the last noted value at the moment of completion, which proves that the final update
    // comes before OnComplete.
    tween->OnComplete([&] { completedAfterLastUpdate = !seen.empty() && seen.back() == 6; });
    RunFrames(12, 0.02f);
    // The delay's ticks move nothing; the one that ends it moves the rest of its step (0.01 s), and each later
    // tick is seen once, the landing on the end included.
    ASSERT_EQ(seen.size(), 6u);
    EXPECT_NEAR(seen.front(), 0.6f, 1e-4f);
    EXPECT_EQ(seen.back(), 6);
    EXPECT_TRUE(completedAfterLastUpdate);

    auto killed = platform::MoveTo(moved, {0, 0, 0}, 1);
    int updates = 0;
    killed->OnUpdate([&] { ++updates; });
    RunFrames(2, 0.02f);
    // The kill itself adds no update, so the count stays at the two ticks before it.
    killed->Kill();
    RunFrames(2, 0.02f);
    EXPECT_EQ(updates, 2);
}

// No ease is set here. Out-quad is 1 - (1 - t)^2, so t = 0.5 gives 0.75 and x = 8 * 0.75 = 6.
TEST_F(TransformTweens, DefaultEaseIsOutQuad) {
    Transform& t = NewTransform();
    MoveTo(t, {8, 0, -4}, 1.0f);
    RunFrames(30);  // half the time: out-quad has covered three quarters of the way
    ExpectNear(t.position(), {6, 0, -3});
    RunFrames(15);  // three quarters of the time: 1 - 0.25^2
    ExpectNear(t.position(), {7.5f, 0, -3.75f});
}

TEST_F(TransformTweens, WorldAndLocalMovesTargetTheirOwnSpace) {
    Transform& parent = NewTransform({10, 0, 0});
    parent.SetLocalScale({2, 2, 2});
    Transform& worldMover = NewTransform();
    Transform& localMover = NewTransform();
    // Attached with their local placement kept, so both movers start at the parent's origin.
    worldMover.SetParent(&parent, false);
    localMover.SetParent(&parent, false);

    MoveTo(worldMover, {12, 4, 0}, 0.25f);
    LocalMoveTo(localMover, {1, 2, 0}, 0.25f);
    RunFrames(20);
    ExpectNear(worldMover.position(), {12, 4, 0});
    // Both tweens end on the same spot: (12 - 10) / 2 = 1 and 4 / 2 = 2. The world mover gets
    // there through a conversion, hence the tolerance, while the local one is compared exactly.
    ExpectNear(worldMover.localPosition(), {1, 2, 0});
    EXPECT_EQ(localMover.localPosition(), Vector3(1, 2, 0));
}

TEST_F(TransformTweens, JumpHopsToItsHeightAndLandsOnItsPoint) {
    Transform& t = NewTransform({0, 1, 0});
    const Vector3 end{4, 1, 8};
    // Height 2 in two hops over one second. The height is added to the straight path: after a
    // quarter of the time the path is at (1,1,2) and the hop's top at (1,3,2).
    JumpTo(t, end, 2.0f, 2, 1.0f)->SetEase(Ease::Linear);
    RunFrames(15);  // top of the first hop
    ExpectNear(t.position(), {1, 3, 2});
    RunFrames(15);  // between the hops, back on the straight path
    ExpectNear(t.position(), {2, 1, 4});
    RunFrames(15);  // top of the second hop
    ExpectNear(t.position(), {3, 3, 6});
    RunFrames(20);
    EXPECT_EQ(t.position(), end);
}

TEST_F(TransformTweens, JumpPeakUnderTheDefaultEaseIsTheJumpPower) {
    Transform& t = NewTransform();
    JumpTo(t, {0, 0, 6}, 1.5f, 1, 1.0f);
    float highest = 0;
    for (int frame = 0; frame < 70; ++frame) {
        engine.RunFrame(Frame);
        highest = std::max(highest, t.position().y);
    }
    // Out-quad passes the middle of the way at about 0.293 s, between frames 17 and 18, so the
    // highest sample may lie slightly under the true top.
    EXPECT_NEAR(highest, 1.5f, 0.01f);
    EXPECT_EQ(t.position(), Vector3(0, 0, 6));
}

// The halfway rotation tells the two ways round apart; the end looks the same for both.
struct ShortWayCase {
    const char* name;
    Vector3 from;
    Vector3 to;
    Vector3 halfway;
};

// TweenFixture is already a test fixture, so just the parameter interface is added to it.
class EulerShortWay : public TweenFixture, public ::testing::WithParamInterface<ShortWayCase> {};

// Blending the raw angles from 350 to 10 would pass 180 at half time. The near side passes 0,
// which is what the table expects.
TEST_P(EulerShortWay, TurnsThroughTheNearSide) {
    const ShortWayCase& c = GetParam();
    Transform& t = NewTransform();
    t.SetEulerAngles(c.from);
    RotateToEuler(t, c.to, 1.0f)->SetEase(Ease::Linear);
    RunFrames(30);
    EXPECT_LT(math::Angle(t.rotation(), math::Euler(c.halfway)), 0.05f) << c.name;
    RunFrames(40);
    EXPECT_LT(math::Angle(t.rotation(), math::Euler(c.to)), 0.01f) << c.name;
}

// The last row is the opposite case: from 100 to 260 the near side really does lead through 180,
// so always passing 0 would be wrong too.
INSTANTIATE_TEST_SUITE_P(Axes, EulerShortWay,
                         ::testing::Values(ShortWayCase{"yaw", {0, 350, 0}, {0, 10, 0}, {0, 0, 0}},
                                           ShortWayCase{"yawBack", {0, 10, 0}, {0, 350, 0}, {0, 0, 0}},
                                           ShortWayCase{"roll", {0, 0, 350}, {0, 0, 10}, {0, 0, 0}},
                                           ShortWayCase{"pitch", {20, 0, 0}, {340, 0, 0}, {0, 0, 0}},
                                           ShortWayCase{"yawAcross", {0, 100, 0}, {0, 260, 0}, {0, 180, 0}}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(TransformTweens, LocalEulerRotationTurnsRelativeToTheParent) {
    Transform& parent = NewTransform();
    parent.SetEulerAngles({0, 90, 0});
    Transform& child = NewTransform();
    child.SetParent(&parent, false);
    child.SetLocalEulerAngles({0, 350, 0});
    LocalRotateToEuler(child, {0, 10, 0}, 0.5f)->SetEase(Ease::Linear);
    RunFrames(15);
    // From 350 to 10 relative to the parent, half way is no turn at all. At the end the world
    // rotation is the parent's 90 plus 10.
    EXPECT_LT(math::Angle(child.localRotation(), math::Identity()), 0.05f);
    RunFrames(20);
    EXPECT_LT(math::Angle(child.rotation(), math::Euler({0, 100, 0})), 0.01f);
}

TEST_F(TransformTweens, RotateTakesTheShortestArcAndEndsOnTheRotation) {
    Transform& t = NewTransform();
    const Quaternion end = math::Euler({0, 120, 0});
    // Takes a quaternion instead of angles; half of the 120 degree arc is 60.
    RotateTo(t, end, 1.0f)->SetEase(Ease::Linear);
    RunFrames(30);
    EXPECT_LT(math::Angle(t.rotation(), math::Euler({0, 60, 0})), 0.05f);
    RunFrames(40);
    EXPECT_LT(math::Angle(t.rotation(), end), 1e-3f);
}

TEST_F(TransformTweens, ScaleReachesItsEnd) {
    Transform& t = NewTransform();
    ScaleTo(t, {2, 0.5f, 3}, 0.2f)->SetEase(Ease::Linear);
    // 0.1 s of 0.2 s: from 1 the axes are half way to 2, 0.5 and 3. One shrinks while the others
    // grow.
    RunFrames(6);  // half way
    ExpectNear(t.localScale(), {1.5f, 0.75f, 2});
    RunFrames(10);
    EXPECT_EQ(t.localScale(), Vector3(2, 0.5f, 3));
}

TEST_F(TransformTweens, FloatToDrivesAnyValue) {
    float alpha = 1;
    // The getter supplies the start value and the setter receives the results. Both refer to the
    // local variable, which therefore has to outlive the tween; the 35 frames below run past its
    // 30.
    FloatTo([&] { return alpha; }, [&](float value) { alpha = value; }, 0.0f, 0.5f)->SetEase(Ease::Linear);
    RunFrames(15);
    EXPECT_NEAR(alpha, 0.5f, 1e-4f);
    RunFrames(20);
    EXPECT_EQ(alpha, 0.0f);
}

TEST_F(TransformTweens, PunchShakesAlongThePunchAndSettlesExactlyOnItsRest) {
    const Vector3 rest{1.1f, 2.3f, -0.7f};
    Transform& t = NewTransform(rest);
    PunchPosition(t, {0, 1, 0}, 1.0f, 5, 1.0f);
    float highest = 0;
    float lowest = 0;
    // Stops one frame short of the full second, so the extremes come from the swinging and not
    // from the landing.
    for (int frame = 0; frame < 59; ++frame) {
        engine.RunFrame(Frame);
        Vector3 offset = t.localPosition() - rest;
        // The punch is along y, so the other two axes must stay at rest apart from rounding.
        EXPECT_NEAR(offset.x, 0, 1e-5f);
        EXPECT_NEAR(offset.z, 0, 1e-5f);
        highest = std::max(highest, offset.y);
        lowest = std::min(lowest, offset.y);
    }
    EXPECT_GT(highest, 0.8f);  // the first swing goes nearly the whole punch
    EXPECT_LT(lowest, -0.5f);  // full elasticity swings back past the rest value
    RunFrames(5);
    // Exact, although the offsets were added to values that a float cannot hold: the end must not
    // keep a remainder of the last swing.
    EXPECT_EQ(t.localPosition(), rest);
}

TEST_F(TransformTweens, PunchWithoutElasticityNeverSwingsBackPastItsRest) {
    // x rests at 0, so the sign of the position shows directly which side of the rest it is on.
    const Vector3 rest{0, 1, 0};
    Transform& t = NewTransform(rest);
    PunchPosition(t, {0.5f, 0, 0}, 0.5f, 6, 0.0f);
    // 40 frames cover the whole 0.5 s and some frames after it, so the landing is held to the same
    // limit.
    for (int frame = 0; frame < 40; ++frame) {
        engine.RunFrame(Frame);
        EXPECT_GE(t.localPosition().x, 0.0f);
    }
    EXPECT_EQ(t.localPosition(), rest);
}

}  // namespace
