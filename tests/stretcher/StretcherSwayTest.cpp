// The sway of the hanging points, the jolt of every put-on, the model's steering yaw, the turn at a bend,
// and stretcher templates that lack a part.

#include "StackFixture.h"

#include "platform/scene/Transform.h"

namespace game::testing {
namespace {

using platform::GameObject;
using platform::Vector3;

// Drives a stretcher through its public calls, steps the engine by fixed frames and compares the
// hanging points' transforms and Jiggler values with worked-out numbers. Elapsed time is therefore
// a count of frames, 120 for two seconds. Points are indexed from the bottom of the stack, which
// the growth factor and the comparisons of bottom with top rely on. Sway goes from the stretcher's
// steering and jumping state into each point's Jiggler, while a jolt moves the same points on top
// of it, so rest positions are taken before the motion they are compared with.
class StretcherSway : public StackFixture {};

// One row of input, the jumping flag and the steering speed, with the amplitudes and the power
// that the Jigglers must then show.
struct SwayState {
    const char* name;
    bool airborne;
    float steering;
    // The value the power eases towards, not the one it has after a single frame.
    float targetPower;
    Vector3 position0;  // H[0]'s amplitudes; H[i]'s are 1.1^i as large
    Vector3 rotation0;
};

// Left and right steering share one target, so the sign of the speed must not matter. The last row
// shows that being airborne wins over steering: it expects 0.2 and the vertical bob, not 0.15 and
// the sideways sway.
const SwayState swayStates[] = {
    {"on the ground without steering", false, 0, 0, {1, 0, 1}, {0, 0, -30}},
    {"steering right", false, 6, 0.15f, {1, 0, 1}, {0, 0, -30}},
    {"steering left", false, -6, 0.15f, {1, 0, 1}, {0, 0, -30}},
    {"airborne", true, 0, 0.2f, {0, 0.5f, 0}, {-30, 0, 0}},
    {"airborne while steering", true, 6, 0.2f, {0, 0.5f, 0}, {-30, 0, 0}},
};

TEST_F(StretcherSway, EachPointSwaysOnePointOneTimesTheOneBelowAndOneFrameEasesThePowerByAHundredAndTwentieth) {
    Stretcher& stretcher = NewStretcher();
    const size_t points = stretcher.HangingPoints().size();
    for (const SwayState& state : swayStates) {
        SCOPED_TRACE(state.name);
        stretcher.isJumping = state.airborne;
        stretcher.SetLRMoveSpeed(state.steering);
        // Every row starts from the same power, since the stretcher is reused and would otherwise
        // carry over the previous row's. With a target of 0.15 the frame must give 0.1 + 0.05 /
        // 120, about 0.10042; with a target of 0 it must fall to about 0.09917.
        for (size_t i = 0; i < points; ++i) JigglerOf(stretcher, i).power = 0.1f;

        engine.RunFrame(frame);

        for (size_t i = 0; i < points; ++i) {
            const Jiggler& jiggler = JigglerOf(stretcher, i);
            // The tolerances below are multiplied by this too, so the relative precision asked for
            // is the same at every height.
            float growth = std::pow(1.1f, static_cast<float>(i));
            EXPECT_FALSE(jiggler.jigScale);
            for (int axis = 0; axis < 3; ++axis) {
                EXPECT_NEAR(jiggler.positionJigAmount[axis], state.position0[axis] * growth, 1e-4f * growth);
                EXPECT_NEAR(jiggler.rotationJigAmount[axis], state.rotation0[axis] * growth, 1e-3f * growth);
            }
            // speed 0.5 over 1/60 s: 1/120 of the way to the target.
            EXPECT_NEAR(jiggler.power, 0.1f + (state.targetPower - 0.1f) / 120, 1e-6f);
        }
        // Index 3 is three steps above the bottom, so the ratio is 1.1^3 = 1.331. The axis depends
        // on the state because the other one has an amplitude of zero, which would make the
        // division meaningless.
        const Jiggler &bottom = JigglerOf(stretcher, 0), &fourth = JigglerOf(stretcher, 3);
        float along = state.airborne ? fourth.positionJigAmount.y / bottom.positionJigAmount.y
                                     : fourth.positionJigAmount.x / bottom.positionJigAmount.x;
        float turned = state.airborne ? fourth.rotationJigAmount.x / bottom.rotationJigAmount.x
                                      : fourth.rotationJigAmount.z / bottom.rotationJigAmount.z;
        EXPECT_NEAR(along, 1.331f, 1e-5f);
        EXPECT_NEAR(turned, 1.331f, 1e-5f);
    }
}

TEST_F(StretcherSway, SteeringSwaysTheTopOfTheStackFurthestAndLandingStopsTheSwayAtOnce) {
    Stretcher& stretcher = NewStretcher();
    const size_t top = stretcher.HangingPoints().size() - 1;
    const Vector3 topRest = JigglerOf(stretcher, top).BasePosition();
    const Vector3 bottomRest = JigglerOf(stretcher, 0).BasePosition();
    stretcher.SetLRMoveSpeed(8);
    float topSwing = 0, bottomSwing = 0;
    // Six seconds: at 1/120 of the remaining way per frame, the power covers about 95% of the
    // distance to its target, and the maxima catch the widest swings.
    for (int i = 0; i < 360; ++i) {
        engine.RunFrame(frame);
        topSwing = std::max(topSwing, std::abs(stretcher.HangingPoints()[top]->localPosition().x - topRest.x));
        bottomSwing = std::max(bottomSwing, std::abs(stretcher.HangingPoints()[0]->localPosition().x - bottomRest.x));
    }
    EXPECT_GT(bottomSwing, 0.01f);
    EXPECT_NEAR(topSwing / bottomSwing, std::pow(1.1f, static_cast<float>(top)), 0.2f);

    // The setter is used here, not the bare field as in the table test. No frame runs between the
    // landing and the check, so the power has to be zeroed within the call itself, not eased down.
    stretcher.SetIsJumping(true);
    RunFrames(30);
    stretcher.SetIsJumping(false);
    for (size_t i = 0; i <= top; ++i) EXPECT_EQ(JigglerOf(stretcher, i).power, 0) << i;
}

TEST_F(StretcherSway, EveryPutOnJoltsThePointsDownAndTheySettleBackTwoSecondsLater) {
    Ground();
    Stretcher& stretcher = NewStretcher();
    std::vector<Soldier*> soldiers = NewSoldiers(1);
    RunFrames(1);
    // Copies of the positions, because the points themselves are about to move.
    std::vector<Vector3> rests;
    for (const auto& point : stretcher.HangingPoints()) rests.push_back(point->localPosition());

    stretcher.PutSoldier(*soldiers[0]);

    EXPECT_TRUE(stretcher.tweenList.empty()) << "the jolt is not the stretcher's to kill";
    float deepest = 0;
    for (int i = 0; i < 120; ++i) {
        engine.RunFrame(frame);
        for (size_t p = 0; p < rests.size(); ++p) {
            Vector3 offset = stretcher.HangingPoints()[p]->localPosition() - rests[p];
            ASSERT_NEAR(offset.x, 0, 1e-6f);
            ASSERT_NEAR(offset.z, 0, 1e-6f);
            ASSERT_GE(offset.y, -0.2f - 1e-5f);
            ASSERT_LE(offset.y, 0.2f + 1e-5f);
            // The minimum over all points and frames, so one point swinging low enough satisfies
            // the check after the loop; the bounds above hold for each point.
            deepest = std::min(deepest, offset.y);
        }
    }
    EXPECT_LT(deepest, -0.15f) << "the first swing goes down";
    // One frame past the 120, so that rounding in the summed frame times cannot leave the jolt
    // just short of its end.
    RunFrames(1);
    for (size_t p = 0; p < rests.size(); ++p)
        EXPECT_NEAR(glm::distance(stretcher.HangingPoints()[p]->localPosition(), rests[p]), 0, 1e-6f) << p;
}

TEST_F(StretcherSway, AJoltRidesOnTheSwayInsteadOfHoldingThePointsStill) {
    Ground();
    Stretcher& stretcher = NewStretcher();
    std::vector<Soldier*> soldiers = NewSoldiers(1);
    stretcher.SetLRMoveSpeed(8);
    // Lets the sway build up first: 180 frames bring the power about 78% of the way to its target.
    RunSeconds(3);
    stretcher.PutSoldier(*soldiers[0]);
    const size_t top = stretcher.HangingPoints().size() - 1;
    float lowest = 1e9f, highest = -1e9f;
    // A second and a half, which stays inside the two seconds of the jolt.
    for (int i = 0; i < 90; ++i) {
        engine.RunFrame(frame);
        float x = stretcher.HangingPoints()[top]->localPosition().x;
        lowest = std::min(lowest, x);
        highest = std::max(highest, x);
    }
    EXPECT_GT(highest - lowest, 1.0f) << "the top of the stack keeps swaying sideways during the jolt";
}

TEST_F(StretcherSway, TheModelTurnsWithTheSteeringYawLessNinetyDegrees) {
    Stretcher& stretcher = NewStretcher();
    platform::Transform& model = Required(stretcher.transform()->Find("Stretcher_model"));
    for (float yaw : {0.0f, 20.0f, -35.0f}) {
        stretcher.SetModelLocalEulerAngles(yaw);
        // A quaternion and its negative are the same rotation, so the absolute dot product is 1
        // when the two agree. A yaw of 20 must give -70 degrees about y.
        EXPECT_NEAR(glm::abs(glm::dot(model.localRotation(), platform::math::Euler({0, yaw - 90, 0}))), 1, 1e-6f);
    }
    stretcher.SetModelLocalEulerAngles(0);
    // Compared as a wrapped difference, since the same angle may be read back as 270.
    EXPECT_NEAR(platform::math::DeltaAngle(model.localEulerAngles().y, -90), 0, 1e-3f);
}

TEST_F(StretcherSway, ABendTurnsTheStretcherOverTwoSecondsByAnOwnedTween) {
    Stretcher& stretcher = NewStretcher();
    const platform::Quaternion start = stretcher.transform()->rotation();
    // Multiplied on the left, so the turn from the old direction to the new one is applied in
    // world space on top of the rotation the stretcher already had.
    const platform::Quaternion turned = platform::math::FromToRotation({0, 0, 1}, {1, 0, 0}) * start;

    stretcher.RotationStretcher({0, 0, 1}, {1, 0, 0});

    ASSERT_EQ(stretcher.tweenList.size(), 1u);
    RunSeconds(1);
    // The dot product is the cosine of half the angle between them, so this asks for more than
    // about 1.6 degrees still to go.
    EXPECT_LT(glm::abs(glm::dot(stretcher.transform()->rotation(), turned)), 0.9999f) << "still turning at 1 s";
    RunSeconds(1);
    EXPECT_NEAR(glm::abs(glm::dot(stretcher.transform()->rotation(), turned)), 1, 1e-6f);
}

TEST_F(StretcherSway, AStretcherLetGoGetsOneBodyOnItsOwnObject) {
    Stretcher& stretcher = NewStretcher();
    platform::Rigidbody* body = stretcher.AddRigidBody();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->gameObject(), stretcher.gameObject());
    // A repeated call must hand back the existing body instead of adding another.
    EXPECT_EQ(stretcher.AddRigidBody(), body);
    EXPECT_EQ(stretcher.gameObject()->GetComponents<platform::Rigidbody>().size(), 1u);
}

TEST_F(StretcherSway, ATemplateWithoutItsPartsNamesWhatIsMissingAndCarriesWhatItCan) {
    GameObject* bare = GameObject::Create("Bare stretcher");
    GameObject* holder = GameObject::Create("Transporter");
    holder->transform()->SetParent(bare->transform(), false);
    GameObject* still = GameObject::Create("Still point");
    still->transform()->SetParent(holder->transform(), false);
    // Added once the holder and its point are in place, so the component can find them whenever it
    // looks.
    auto* stretcher = bare->AddComponent<Stretcher>();
    GameObject* empty = GameObject::Create("Empty stretcher");
    auto* noPoints = empty->AddComponent<Stretcher>();
    std::vector<Soldier*> soldiers = NewSoldiers(2);
    stretcher->SetLRMoveSpeed(5);
    // Runs frames with steering set, so the sway update also meets a point that has no Jiggler.
    RunFrames(2);

    EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, "the stretcher 'Bare stretcher' has no 'Stretcher_model'"));
    EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, "the hanging point 'Still point' of the stretcher "
                                                          "'Bare stretcher' has no Jiggler: it carries but does not sway"));
    EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, "the stretcher 'Empty stretcher' has no 'Transporter'"));
    // There is no model to turn here; the call must simply do no harm.
    stretcher->SetModelLocalEulerAngles(10);
    stretcher->PutSoldier(*soldiers[0]);
    EXPECT_EQ(soldiers[0]->transform()->parent(), still->transform()) << "a point without a Jiggler still carries";
    // With no point to hang from, the soldier keeps no parent and is not counted as carried, even
    // after further frames.
    noPoints->PutSoldier(*soldiers[1]);
    EXPECT_EQ(soldiers[1]->transform()->parent(), nullptr);
    RunFrames(10);
    EXPECT_FALSE(noPoints->IsHaveSoldier());
}

}  // namespace
}  // namespace game::testing
