/*
 * Checks rotations, angles, interpolation and matrices against worked values and hand-written
 * formulas, with angles in degrees. The axis conventions are pinned first, by a table of quarter
 * turns and by three plain trigonometric turns that use no quaternions. Later tests build their
 * rotations with Euler, so a broken convention there can make them fail as well. Rotations are
 * compared by the angle between them and by what they do to axes, never by components, since a
 * quaternion and its negation are the same turn.
 */
#include "platform/math/Math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace platform {
namespace {

using namespace math;

// An absolute tolerance that suits components of about unit size; angles read back in degrees run
// into the hundreds and are given 1e-3 instead.
constexpr float Tolerance = 1e-5f;

// A failure is reported at the lines below, not at the caller's, so loops over cases need a
// SCOPED_TRACE to tell which one failed.
void ExpectNear(const Vector3& expected, const Vector3& actual, float tolerance = Tolerance) {
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

// Same rotation, whichever of the two quaternion signs it is written with.
void ExpectSameRotation(const Quaternion& expected, const Quaternion& actual, float degrees = 1e-3f) {
    // The degrees argument loosens only this check. The two axis checks keep the tolerance of
    // 1e-5, about 0.0006 degrees for a unit vector. Two axes are enough, as they leave a rotation
    // no freedom.
    EXPECT_LT(Angle(expected, actual), degrees);
    ExpectNear(expected * Forward, actual * Forward);
    ExpectNear(expected * Up, actual * Up);
}

// The euler field holds pitch, yaw and roll as x, y and z, in degrees; from is the vector before
// the turn and to is the vector after it.
struct TurnCase {
    const char* what;
    Vector3 euler;
    Vector3 from;
    Vector3 to;
};

// Worked values of the engine's conventions: left-handed, +Y up, +Z forward, +X right.
const TurnCase turnCases[] = {
    {"yaw +90 turns +Z onto +X", {0, 90, 0}, Forward, Right},
    {"yaw +90 turns +X onto -Z", {0, 90, 0}, Right, -Forward},
    {"yaw -90 turns +Z onto -X", {0, -90, 0}, Forward, -Right},
    {"pitch +90 turns +Z onto -Y", {90, 0, 0}, Forward, -Up},
    {"pitch +90 turns +Y onto +Z", {90, 0, 0}, Up, Forward},
    {"roll +90 turns +X onto +Y", {0, 0, 90}, Right, Up},
    {"roll +90 turns +Y onto -X", {0, 0, 90}, Up, -Right},
    {"yaw 180 turns +Z onto -Z", {0, 180, 0}, Forward, -Forward},
    // Z first, then X, then Y: +X rolls onto +Y, the pitch turns +Y onto +Z, the yaw turns +Z onto +X.
    {"roll, pitch, yaw 90 each apply Z then X then Y", {90, 90, 90}, Right, Right},
    // The pitch turns +Z onto -Y, where the yaw leaves it; with the yaw first it would end on +X.
    {"pitch 90 then yaw 90: +Z ends on -Y", {90, 90, 0}, Forward, -Up},
    {"pitch 90 then yaw 90: +Y ends on +X", {90, 90, 0}, Up, Right},
};

TEST(MathConventions, EulerTurnsAxesAsDocumented) {
    for (const TurnCase& c : turnCases) {
        SCOPED_TRACE(c.what);
        ExpectNear(c.to, Rotate(Euler(c.euler), c.from));
    }
}

// The three turns written out by hand, as they act on a vector.
Vector3 Yaw(float degrees, Vector3 v) {
    // At 90 degrees c is 0 and s is 1, so +Z (0,0,1) becomes (1,0,0), which is +X. Swapping the
    // signs of the two s terms would make the turn right-handed.
    float c = std::cos(degrees * Deg2Rad), s = std::sin(degrees * Deg2Rad);
    return {c * v.x + s * v.z, v.y, -s * v.x + c * v.z};
}
// Turns about X: at 90 degrees +Z (0,0,1) becomes (0,-1,0), so a positive pitch looks down.
Vector3 Pitch(float degrees, Vector3 v) {
    float c = std::cos(degrees * Deg2Rad), s = std::sin(degrees * Deg2Rad);
    return {v.x, c * v.y - s * v.z, s * v.y + c * v.z};
}
// Turns about Z: at 90 degrees +X (1,0,0) becomes (0,1,0), which is +Y.
Vector3 Roll(float degrees, Vector3 v) {
    float c = std::cos(degrees * Deg2Rad), s = std::sin(degrees * Deg2Rad);
    return {c * v.x - s * v.y, s * v.x + c * v.y, v.z};
}

// The nested calls fix the order: the innermost, the roll, acts first and the yaw last. Angles
// that are not quarter turns show a swapped order that a table of axes could miss.
TEST(MathConventions, EulerRollsThenPitchesThenYaws) {
    const Vector3 angles[] = {{30, 45, 60}, {-20, 170, 5}, {80, -35, 120}, {0, 0, 0}, {90, 0, 45}};
    const Vector3 vectors[] = {Forward, Right, Up, {1, -2, 0.5f}};
    for (const Vector3& a : angles) {
        for (const Vector3& v : vectors) {
            SCOPED_TRACE(testing::Message() << a.x << ", " << a.y << ", " << a.z);
            ExpectNear(Yaw(a.y, Pitch(a.x, Roll(a.z, v))), Rotate(Euler(a), v), 1e-5f * 4);
        }
    }
}

// The three functions return where a rotation takes +Z, +X and +Y, so a yaw of 90 gives +X as
// forward and -Z as right.
TEST(MathConventions, ForwardRightUpFollowTheRotation) {
    Quaternion yaw = Euler({0, 90, 0});
    ExpectNear(Right, ForwardOf(yaw));
    ExpectNear(-Forward, RightOf(yaw));
    ExpectNear(Up, UpOf(yaw));
    Quaternion pitch = Euler({90, 0, 0});
    ExpectNear(-Up, ForwardOf(pitch));
    ExpectNear(Forward, UpOf(pitch));
}

struct EulerCase {
    Vector3 in;
    Vector3 out;  // what EulerAngles reads back, each in [0, 360)
};

// Angles come back wrapped into one turn: -30 as 330, 370 as 10 and -89 as 271.
TEST(MathEulerAngles, RoundTripsToTheSameAnglesInRange) {
    const EulerCase cases[] = {
        {{30, 45, 60}, {30, 45, 60}}, {{-30, -45, -60}, {330, 315, 300}}, {{10, 370, 0}, {10, 10, 0}},
        {{0, 0, 0}, {0, 0, 0}},       {{45, 180, 90}, {45, 180, 90}},     {{-89, 12, 200}, {271, 12, 200}},
    };
    for (const EulerCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in.x << ", " << c.in.y << ", " << c.in.z);
        Vector3 back = EulerAngles(Euler(c.in));
        ExpectNear(c.out, back, 1e-3f);
        for (int i = 0; i < 3; ++i) {
            // The comparison above would accept -0.0005 for an expected 0; these two checks hold
            // the range itself, with 360 excluded.
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
    }
}

TEST(MathEulerAngles, PitchBeyondNinetyComesBackAsTheSameRotation) {
    // A pitch of 120 is read back with the pitch folded into [-90, 90] and yaw and roll turned half way.
    Quaternion q = Euler({120, 10, 20});
    // The folded pitch is 180 - 120 = 60, and the half turns make yaw 10 + 180 = 190 and roll 20 +
    // 180 = 200.
    Vector3 back = EulerAngles(q);
    ExpectNear({60, 190, 200}, back, 1e-3f);
    ExpectSameRotation(q, Euler(back));
}

// At a pitch of 90 or -90, yaw and roll turn about the same line and only their combination can be
// recovered. So the rotation is compared and not the three angles, which may differ from those put
// in.
TEST(MathEulerAngles, GimbalLockComesBackAsAnEquivalentRotation) {
    const Vector3 locked[] = {{90, 0, 0},     {90, 30, 0},   {90, 30, 40}, {-90, 30, 40},
                              {90, -75, 200}, {270, 10, 10}, {-90, 0, 90}, {89.999f, 20, 50}};
    for (const Vector3& a : locked) {
        SCOPED_TRACE(testing::Message() << a.x << ", " << a.y << ", " << a.z);
        Quaternion q = Euler(a);
        Vector3 back = EulerAngles(q);
        ExpectSameRotation(q, Euler(back), 0.01f);
        EXPECT_TRUE(std::isfinite(back.x) && std::isfinite(back.y) && std::isfinite(back.z));
    }
}

// The sine of 89.9 degrees is about 0.9999985, very close to the 1 of a true lock, so a generous
// threshold on it would drop the roll of 50 here.
TEST(MathEulerAngles, NearGimbalLockKeepsTheRoll) {
    // Just short of a straight-down pitch the roll is still a separate angle and must not be folded away.
    const Vector3 near[] = {{89.9f, 20, 50}, {89.8f, -40, 10}, {-89.85f, 100, 70}};
    for (const Vector3& a : near) {
        SCOPED_TRACE(testing::Message() << a.x << ", " << a.y << ", " << a.z);
        Quaternion q = Euler(a);
        ExpectSameRotation(q, Euler(EulerAngles(q)), 0.01f);
    }
}

// The cases include directions almost equal, almost opposite and not of unit length. A rotation
// keeps lengths, so both sides are normalized before they are compared.
TEST(MathFromTo, TurnsOneDirectionOntoAnother) {
    const std::pair<Vector3, Vector3> cases[] = {{Forward, Right},           {Up, Forward},
                                                 {{1, 2, 3}, {-3, 0.5f, 2}}, {Right, {1, 1e-3f, 0}},
                                                 {Right, {-1, 1e-3f, 0}},    {{1, 2, 3}, {-1, -2, -3.001f}},
                                                 {{0, 0, 2}, {0, 5, 0}}};
    for (const auto& [from, to] : cases) {
        Quaternion q = FromToRotation(from, to);
        ExpectNear(glm::normalize(to), Rotate(q, glm::normalize(from)));
        // Shortest arc: the turn is exactly the angle between the two.
        float between = std::acos(glm::dot(glm::normalize(from), glm::normalize(to))) * Rad2Deg;
        // The arc cosine of a float is rough close to 1 and -1, where the nearly parallel pairs
        // lie, hence the wide tolerance.
        EXPECT_NEAR(between, Angle(Identity(), q), 0.05f);
    }
}

// Opposite directions have no single shortest arc: a half turn about any perpendicular axis will
// do. The test therefore checks the angle, the result and that the axis is perpendicular, but not
// which axis was picked.
TEST(MathFromTo, OppositeDirectionsGiveAHalfTurnThatMapsExactly) {
    const Vector3 directions[] = {Forward, -Forward, Right, -Right, Up, -Up, {1, 2, 3}, {1, 1e-7f, 0}};
    for (const Vector3& d : directions) {
        SCOPED_TRACE(testing::Message() << d.x << ", " << d.y << ", " << d.z);
        Vector3 unit = glm::normalize(d);
        Quaternion q = FromToRotation(d, -d);
        EXPECT_NEAR(180.0f, Angle(Identity(), q), 1e-3f);
        ExpectNear(-unit, Rotate(q, unit), 1e-6f);
        // The axis of the half turn is perpendicular to the direction.
        EXPECT_NEAR(0.0f, glm::dot(Vector3(q.x, q.y, q.z), unit), 1e-6f);
    }
}

// A zero vector has no direction to turn from or to, and normalizing it would give NaN.
TEST(MathFromTo, ZeroVectorsGiveTheIdentity) {
    ExpectSameRotation(Identity(), FromToRotation({0, 0, 0}, Forward));
    ExpectSameRotation(Identity(), FromToRotation(Forward, {0, 0, 0}));
}

// The right vector is the cross product of up and forward: up (0,1,0) and forward (1,0,0) give
// (0,0,-1), which is -Forward.
TEST(MathLookRotation, ForwardAndUpAreAsAsked) {
    struct Case {
        Vector3 forward, up, right;
    };
    const Case cases[] = {
        {Forward, Up, Right},  {Right, Up, -Forward}, {-Forward, Up, -Right},
        {-Up, Forward, Right}, {Forward, Right, -Up},
    };
    for (const Case& c : cases) {
        Quaternion q = LookRotation(c.forward, c.up);
        ExpectNear(c.forward, ForwardOf(q));
        ExpectNear(c.up, UpOf(q));
        ExpectNear(c.right, RightOf(q));
    }
}

// When the two are not perpendicular, forward is kept and up gives way.
TEST(MathLookRotation, UpIsMadePerpendicularToForward) {
    Vector3 forward = glm::normalize(Vector3(1, 1, 1));
    Quaternion q = LookRotation(forward, Up);
    ExpectNear(forward, ForwardOf(q));
    EXPECT_NEAR(0.0f, glm::dot(UpOf(q), forward), Tolerance);
    EXPECT_GT(UpOf(q).y, 0.0f);                  // leaning towards the asked-for up
    EXPECT_NEAR(0.0f, RightOf(q).y, Tolerance);  // no roll
}

// With forward along up the roll is undefined, so only the forward direction is checked. The
// vector (0,3,0) also shows that the length does not matter.
TEST(MathLookRotation, ForwardParallelToUpStillLooksThatWay) {
    for (Vector3 forward : {Up, -Up, Vector3(0, 3, 0)}) {
        Quaternion q = LookRotation(forward, Up);
        ExpectNear(glm::normalize(forward), ForwardOf(q));
    }
    ExpectSameRotation(Identity(), LookRotation({0, 0, 0}));
}

// Yaws of 10 and 350 are 20 degrees apart through 0. Half way is therefore the identity and a
// quarter of the way is 5 degrees from the start; the long way round would pass through 180.
TEST(MathSlerp, TakesTheShortPath) {
    Quaternion a = Euler({0, 10, 0});
    Quaternion b = Euler({0, 350, 0});
    // The same end rotation written with the other sign must not make the path go the long way round.
    for (Quaternion end : {b, -b}) {
        Quaternion half = Slerp(a, end, 0.5f);
        ExpectSameRotation(Identity(), half);
        EXPECT_NEAR(5.0f, Angle(a, Slerp(a, end, 0.25f)), 1e-2f);
    }
}

TEST(MathSlerp, EndsAreExactAndTIsClamped) {
    Quaternion a = Euler({10, 20, 30}), b = Euler({-40, 100, 5});
    ExpectSameRotation(a, Slerp(a, b, 0));
    ExpectSameRotation(b, Slerp(a, b, 1));
    ExpectSameRotation(b, Slerp(a, b, 3));
    ExpectSameRotation(a, Slerp(a, b, -1));
    EXPECT_NEAR(Angle(a, b) / 2, Angle(a, Slerp(a, b, 0.5f)), 1e-2f);
}

// For 0.001 degrees the cosine of half the angle rounds to exactly 1 in a float, so an arc cosine
// of it would return 0 and miss the tolerance of about 1e-4.
TEST(MathAngle, IsPreciseForSmallAndLargeTurns) {
    const float degrees[] = {0.001f, 0.01f, 0.5f, 30, 90, 179.5f, 180};
    Quaternion start = Euler({10, 20, 30});
    for (float d : degrees) {
        Quaternion end = start * AngleAxis(d, {1, 2, 3});
        EXPECT_NEAR(d, Angle(start, end), d * 1e-3f + 1e-4f) << d;
        // A quaternion and its negation are the same rotation.
        EXPECT_NEAR(d, Angle(start, -end), d * 1e-3f + 1e-4f) << d;
    }
    EXPECT_EQ(0.0f, Angle(start, start));
}

// The result lies in (-180, 180]: from 350 to 10 is -340 + 360 = 20, and from 0 to -180 comes out
// as +180.
TEST(MathScalars, DeltaAngleWrapsIntoHalfOpenRange) {
    struct Case {
        float a, b, expected;
    };
    const Case cases[] = {{10, 30, 20},  {350, 10, 20}, {10, 350, -20}, {0, 180, 180},
                          {180, 0, 180}, {0, 540, 180}, {-720, 90, 90}, {0, -180, 180}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(c.expected, DeltaAngle(c.a, c.b)) << c.a << " -> " << c.b;
}

// With t = 4 the unclamped formula would give 50 in place of 20.
TEST(MathScalars, LerpClampsAndLerpUnclampedDoesNot) {
    EXPECT_FLOAT_EQ(15, Lerp(10, 20, 0.5f));
    EXPECT_FLOAT_EQ(20, Lerp(10, 20, 4));
    EXPECT_FLOAT_EQ(10, Lerp(10, 20, -1));
    EXPECT_FLOAT_EQ(30, LerpUnclamped(10, 20, 2));
    ExpectNear({0, 5, 10}, Lerp(Vector3(0, 0, 0), Vector3(0, 10, 20), 0.5f));
}

TEST(MathMatrices, TrsAppliesScaleThenRotationThenTranslation) {
    Matrix4 m = TRS({1, 2, 3}, Euler({0, 90, 0}), {2, 2, 2});
    // (0,0,1) scaled to (0,0,2), yawed onto (2,0,0), moved by (1,2,3).
    ExpectNear({3, 2, 3}, TransformPoint(m, Forward));
    // A direction is scaled and turned but not moved.
    ExpectNear({2, 0, 0}, TransformDirection(m, Forward));
    // The origin is left alone by scale and rotation, so only the translation shows.
    ExpectNear({1, 2, 3}, TransformPoint(m, {0, 0, 0}));
}

}  // namespace
}  // namespace platform
