// Dead figures dropped onto the ground in the real loop: they come to rest, their joints hold, their hinges
// bend only within their limits, and the pose drawn between physics steps does not disturb the fall.

#include "RagdollFixture.h"

#include <cmath>

namespace ragdoll_test {
namespace {

struct Drop {
    const char* name;
    float height;  // of the feet above the ground
    Vector3 euler;
};

class RagdollDrop : public RagdollTest, public ::testing::WithParamInterface<Drop> {};

// The angle of a hinge bone about its local x axis, and how far its rotation strays from that axis.
struct HingeBend {
    float degrees;
    float offAxisDegrees;
};
HingeBend BendOf(const Transform& bone) {
    Quaternion q = bone.localRotation();
    if (q.w < 0) q = -q;
    float off = 2 * std::asin(std::min(1.0f, std::sqrt(q.y * q.y + q.z * q.z))) * math::Rad2Deg;
    return {2 * std::atan2(q.x, q.w) * math::Rad2Deg, off};
}

TEST_P(RagdollDrop, ComesToRestWithinFiveSecondsWithEveryBoneAtItsLength) {
    const Drop& drop = GetParam();
    Ground();
    RagdollController* ragdoll = Figure({0, drop.height, 0}, RagdollState::Dead, drop.euler);
    ASSERT_NE(ragdoll, nullptr);
    std::vector<Link> links = Links(*ragdoll);
    ASSERT_EQ(links.size(), 10u) << "every bone with a body but the pelvis hangs from a joint";
    Transform* pelvis = Bone(*ragdoll, "Bip001 Pelvis");
    const float startHeight = pelvis->position().y;

    float worstStretch = 0;
    std::string worstBone;
    int lastMovingFrame = -1;
    const int frames = 7 * 60;
    for (int frame = 0; frame < frames; ++frame) {
        engine->RunFrame(Frame);
        for (const Link& link : links) {
            float stretch = glm::length(link.bone->position() - link.parent->position()) - link.length;
            if (stretch > worstStretch) {
                worstStretch = stretch;
                worstBone = link.bone->name();
            }
        }
        for (Transform* bone : ragdoll->bones()) {
            Rigidbody* body = bone->GetComponent<Rigidbody>();
            if (glm::length(body->velocity()) > 0.05f || glm::length(body->angularVelocity()) > 0.1f)
                lastMovingFrame = frame;
        }
    }

    EXPECT_LT(worstStretch, 3e-3f) << worstBone << " was pulled from its parent";
    EXPECT_LT(lastMovingFrame, 5 * 60) << "the last body still moving at frame " << lastMovingFrame;
    EXPECT_LT(pelvis->position().y, 0.35f) << "it fell from " << startHeight << " and lies on the ground";
    for (Transform* bone : ragdoll->bones()) {
        EXPECT_GT(bone->GetComponent<Rigidbody>()->worldCenterOfMass().y, 0.02f)
            << bone->name() << " sank into the ground";
        EXPECT_TRUE(bone->GetComponent<Rigidbody>()->IsSleeping()) << bone->name();
    }
    // Hinges give a few degrees under load; a wrong axis or a limit the wrong way round gives tens.
    const float give = 10;
    for (const char* side : {"L", "R"}) {
        HingeBend knee = BendOf(*Bone(*ragdoll, std::string("Bip001 ") + side + " Calf"));
        HingeBend elbow = BendOf(*Bone(*ragdoll, std::string("Bip001 ") + side + " Forearm"));
        EXPECT_LT(knee.offAxisDegrees, give) << side << " knee twisted off its hinge";
        EXPECT_LT(elbow.offAxisDegrees, give) << side << " elbow twisted off its hinge";
        EXPECT_GE(knee.degrees, -5 - give) << side << " knee bent forwards";
        EXPECT_LE(knee.degrees, 140 + give) << side;
        EXPECT_GE(elbow.degrees, -145 - give) << side;
        EXPECT_LE(elbow.degrees, 5 + give) << side << " elbow bent backwards";
    }
}

INSTANTIATE_TEST_SUITE_P(FromTwoMetres, RagdollDrop,
                         ::testing::Values(Drop{"Upright", 2, {0, 0, 0}}, Drop{"FaceDown", 2, {90, 0, 0}},
                                           Drop{"OnItsSide", 2, {0, 30, 90}},
                                           Drop{"Tumbling", 2, {35, 60, 20}}),
                         [](const ::testing::TestParamInfo<Drop>& each) {
                             return std::string(each.param.name);
                         });

TEST_F(RagdollTest, FallingBonesAreDrawnBetweenStepsWithoutSlowingTheFall) {
    // No ground: a free fall, drawn at 60 frames a second over physics steps of 50 a second.
    RagdollController* ragdoll = Figure({0, 50, 0}, RagdollState::Dead);
    ASSERT_NE(ragdoll, nullptr);
    Transform* pelvis = Bone(*ragdoll, "Bip001 Pelvis");
    const float start = pelvis->position().y;
    // The first step comes in the second frame; from then on some frames have no physics step, and drawn
    // from the steps alone the body would stand still in them.
    engine->RunFrame(Frame);
    engine->RunFrame(Frame);
    float previous = pelvis->position().y;
    for (int frame = 3; frame <= 60; ++frame) {
        engine->RunFrame(Frame);
        float now = pelvis->position().y;
        EXPECT_LT(now, previous - 1e-4f) << "frame " << frame;
        previous = now;
    }
    // One second of free fall, less the little drag: laying the drawn pose never pulled the bodies back.
    float fallen = start - pelvis->position().y;
    EXPECT_NEAR(fallen, 0.5f * 9.81f, 0.35f);
    EXPECT_GT(fallen, 0.5f * 9.81f * 0.9f);
}

}  // namespace
}  // namespace ragdoll_test
