// The IK pass on the real doctor: who hears OnIK and when, and the two-bone IK of the hands.

#include "AnimationFixture.h"
#include "platform/anim/AnimatorController.h"
#include "platform/app/Time.h"

#include <vector>

namespace anim_test {
namespace {

using InverseKinematics = AnimationTest;

// Writes down each OnIK it hears: the frame, the layer, and where the spine was turned at that moment.
class IKProbe : public Behaviour {
    PLATFORM_COMPONENT(IKProbe)

public:
    struct Heard {
        uint64_t frame;
        int layer;
        Quaternion spine;
    };
    std::vector<Heard> heard;
    // Has to be set before the first frame runs, because OnIK reads through it without a check.
    Ref<Transform> spine;

    // Stores a copy of the rotation as it is during the call, so the test can compare it with the
    // value the bone has once the frame is over.
    void OnIK(int layerIndex) override {
        heard.push_back({Time::frameCount(), layerIndex, spine->localRotation()});
    }
};

// The first case meets all the conditions for a call and the others each break one of them: the
// probe's own switch, the object it sits on, the Animator's switch, or the controller's IK pass.
TEST_F(InverseKinematics, OnIKIsCalledOncePerFrameAfterThePoseOnTheBehavioursOfTheAnimatedObject) {
    StartEngine();
    struct Case {
        const char* what;
        const char* character;
        const char* probeOn;  // "" for the template's root
        bool probeEnabled;
        bool animatorEnabled;
        bool hears;
    };
    const Case cases[] = {
        {"on the object of the Animator", "Doctor", "Doctor Root", true, true, true},
        {"switched off", "Doctor", "Doctor Root", false, true, false},
        {"on the character above the Animator", "Doctor", "", true, true, false},
        {"on a bone below the Animator", "Doctor", "Bip001 Pelvis", true, true, false},
        {"beside a switched-off Animator", "Doctor", "Doctor Root", true, false, false},
        {"beside an Animator whose controller runs no IK pass", "Soldier", "Soldier Root", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* character = Spawn(std::string("Characters/Models/") + c.character);
        // Bone searches below the object it is given and never returns that object itself, so the
        // root has to be picked directly.
        GameObject* host = *c.probeOn ? Bone(*character, c.probeOn)->gameObject() : character;
        auto* probe = host->AddComponent<IKProbe>();
        probe->spine = Bone(*character, "Bip001 Spine");
        probe->SetEnabled(c.probeEnabled);
        AnimatorOf(*character)->SetEnabled(c.animatorEnabled);

        // The number the next frame will carry; the calls are expected to count up from here
        // without a gap.
        uint64_t first = Time::frameCount() + 1;
        std::vector<Quaternion> spineAfterFrame;
        // Frames run one at a time so that the spine can be noted after each of them, to be held
        // against what the probe saw during that frame.
        for (int i = 0; i < 40; ++i) {
            RunFrames(1);
            spineAfterFrame.push_back(probe->spine->localRotation());
        }
        if (!c.hears) {
            EXPECT_TRUE(probe->heard.empty());
        } else {
            // Forty calls with consecutive frame numbers mean one call in each frame; the count
            // alone would also accept two in one frame and none in the next. It is an ASSERT
            // because the loop uses the same index for both lists.
            ASSERT_EQ(probe->heard.size(), 40u);
            for (size_t i = 0; i < probe->heard.size(); ++i) {
                EXPECT_EQ(probe->heard[i].frame, first + i);
                EXPECT_EQ(probe->heard[i].layer, 0);
                // The frame's pose was written before the call.
                EXPECT_EQ(probe->heard[i].spine, spineAfterFrame[i]);
            }
            // If the spine stood still, a call made before the pose was written would see the same
            // rotation, and the comparison above would pass for the wrong reason.
            EXPECT_NE(spineAfterFrame.front(), spineAfterFrame.back()) << "the idle clip moves the spine";
        }
        DestroyImmediate(character);
    }
}

// The left arm's bones of a doctor.
struct Arm {
    Transform* upper;
    Transform* forearm;
    Transform* hand;
};

// The pointers belong to the doctor and last as long as it does, so each newly spawned doctor
// needs its own lookup.
Arm LeftArm(const GameObject& doctor) {
    return {Bone(doctor, "Bip001 L UpperArm"), Bone(doctor, "Bip001 L Forearm"),
            Bone(doctor, "Bip001 L Hand")};
}

TEST_F(InverseKinematics, ReachableGoalPutsTheHandOnItWithTheElbowBentTheWayThePoseBendsIt) {
    StartEngine();
    struct Case {
        const char* what;
        Vector3 goal;  // the doctor stands at the origin facing +Z; its left shoulder is near (-0.26, 1.5, 0)
    };
    // Measured from the shoulder, these goals lie between about 0.2 m (the last) and 0.57 m (the
    // first), so the elbow has to work from a tight fold to a nearly open arm.
    const Case cases[] = {
        {"in front at the waist", {-0.26f, 1.02f, 0.3f}},
        {"forward at shoulder height", {-0.3f, 1.5f, 0.42f}},
        {"out to the side", {-0.62f, 1.3f, 0.1f}},
        {"across the body", {0.02f, 1.2f, 0.3f}},
        {"close to the shoulder", {-0.26f, 1.36f, 0.14f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* doctor = Spawn("Characters/Models/Doctor");
        Animator* animator = AnimatorOf(*doctor);
        Arm arm = LeftArm(*doctor);
        // Lets the idle clip pose the arm first: that pose gives the bone lengths to compare with,
        // and the bend that the IK must follow.
        RunFrames(10);
        float upperLength = glm::distance(arm.upper->position(), arm.forearm->position());
        float lowerLength = glm::distance(arm.forearm->position(), arm.hand->position());
        Quaternion handLocal = arm.hand->localRotation();

        animator->SetIKPosition(AvatarIKGoal::LeftHand, c.goal);
        animator->SetIKPositionWeight(AvatarIKGoal::LeftHand, 1);
        // One frame is enough, since a goal at full weight takes effect at once and is not eased
        // in over time.
        RunFrames(1);
        EXPECT_LT(glm::distance(arm.hand->position(), c.goal), 1e-3f);
        // The hand must arrive by turning the two bones. Moving the hand or forearm bone straight
        // to its place would meet the goal too, but would change these lengths.
        EXPECT_NEAR(glm::distance(arm.upper->position(), arm.forearm->position()), upperLength, 1e-4f);
        EXPECT_NEAR(glm::distance(arm.forearm->position(), arm.hand->position()), lowerLength, 1e-4f);
        // The idle pose bends the elbow forward in the upper arm's own plane: the hand stays in that plane,
        // in front of the upper arm, never bent backwards or sideways.
        Vector3 handSeenFromUpperArm = arm.upper->InverseTransformPoint(arm.hand->position());
        EXPECT_GT(handSeenFromUpperArm.z, 0.01f);
        EXPECT_NEAR(handSeenFromUpperArm.x, 0, 1e-3f);
        // No rotation goal is set, so the hand should keep its turn relative to the forearm. The
        // half degree leaves room for the one frame by which the idle clip has moved on.
        EXPECT_LT(math::Angle(arm.hand->localRotation(), handLocal), 0.5f) << "the hand keeps its own turn";
        DestroyImmediate(doctor);
    }
}

// With shoulder, elbow and hand in one line the pose gives no plane to bend in, so the solver has
// to choose a direction by itself. The test pins that choice down.
TEST_F(InverseKinematics, StraightArmBendsItsElbowBackAndDown) {
    StartEngineOnCopy();
    Write("Resources/Animations/Test/Straight.json", R"({"kind": "clip", "length": 1, "loop": true, "bones": {
        "Bip001 L UpperArm": {"rotation": [[0, 0, 0, 0]]},
        "Bip001 L Forearm": {"rotation": [[0, 0, 0, 0]]}}})");
    Write("Resources/Animations/Test/Arms.json", R"({"kind": "animator", "parameters": {"state": 0},
        "ikPass": true, "stateParameter": "state",
        "states": [{"value": 0, "clip": "Animations/Test/Straight"}]})");
    // Standing away from the origin and turned by 30 degrees, the doctor would expose a bend
    // direction taken from the world's axes instead of its own.
    GameObject* doctor = Spawn("Characters/Models/Doctor", {2, 0, 1}, 30);
    Animator* animator = AnimatorOf(*doctor);
    animator->controller = Resources::Load<AnimatorController>("Animations/Test/Arms");
    Arm arm = LeftArm(*doctor);
    RunFrames(2);
    // Straight down under the shoulder, a little closer than the arm is long.
    Vector3 goal = arm.upper->position() + Vector3(0, -0.45f, 0);
    animator->SetIKPosition(AvatarIKGoal::LeftHand, goal);
    animator->SetIKPositionWeight(AvatarIKGoal::LeftHand, 1);
    RunFrames(1);
    EXPECT_LT(glm::distance(arm.hand->position(), goal), 1e-3f);
    // Turned into the doctor's own directions, z is forward whatever the yaw. The goal hangs
    // straight below the shoulder, so a z under -0.05 puts the elbow more than 5 cm behind that
    // line.
    Vector3 elbow =
        doctor->transform()->InverseTransformDirection(arm.forearm->position() - arm.upper->position());
    EXPECT_LT(elbow.z, -0.05f) << "behind the line from shoulder to hand";
}

TEST_F(InverseKinematics, WeightZeroLeavesTheHandsExactlyWhereTheClipPutsThem) {
    StartEngine();
    const char* armBones[] = {"Bip001 L UpperArm", "Bip001 L Forearm", "Bip001 L Hand",
                              "Bip001 R UpperArm", "Bip001 R Forearm", "Bip001 R Hand"};
    // Weight 0 must change nothing, 1 must reach the goal, and 0.5 shows what lies between the
    // two.
    for (float weight : {0.0f, 0.5f, 1.0f}) {
        SCOPED_TRACE(weight);
        GameObject* doctor = Spawn("Characters/Models/Doctor");
        Animator* animator = AnimatorOf(*doctor);
        animator->SetInteger("state", 1);
        // Where the clip puts the arm, read right after the poses of the frame.
        std::vector<std::pair<Vector3, Quaternion>> posed(6);
        Vector3 posedLeftHand;
        // The hands are moved after this point in the frame, so by the time RunFrames returns the
        // clip's own arm pose is gone. The hook saves it for the comparison.
        int hook = engine->AddStageHook(FrameStage::Animation, [&] {
            for (size_t i = 0; i < 6; ++i) {
                Transform* bone = Bone(*doctor, armBones[i]);
                posed[i] = {bone->localPosition(), bone->localRotation()};
            }
            posedLeftHand = Bone(*doctor, "Bip001 L Hand")->position();
        });
        const Vector3 leftGoal{-0.3f, 1.1f, 0.25f};
        animator->SetIKPosition(AvatarIKGoal::LeftHand, leftGoal);
        // Over 3 m away and so out of reach: at weight 0 even such a goal must leave no trace, and
        // at the other weights it pulls the right arm visibly off its clip.
        animator->SetIKPosition(AvatarIKGoal::RightHand, {3, 0, 2});
        animator->SetIKRotation(AvatarIKGoal::RightHand, math::Euler({0, 90, 0}));
        animator->SetIKPositionWeight(AvatarIKGoal::LeftHand, weight);
        animator->SetIKPositionWeight(AvatarIKGoal::RightHand, weight);
        animator->SetIKRotationWeight(AvatarIKGoal::RightHand, weight);
        for (int frame = 0; frame < 45; ++frame) {
            RunFrames(1);
            bool untouched = true;
            for (size_t i = 0; i < 6; ++i) {
                Transform* bone = Bone(*doctor, armBones[i]);
                // Compared exactly and without a tolerance: at weight 0 the pass may not even
                // rewrite a bone with a nearly equal value.
                untouched = untouched && bone->localPosition() == posed[i].first &&
                            bone->localRotation() == posed[i].second;
            }
            Vector3 leftHand = Bone(*doctor, "Bip001 L Hand")->position();
            if (weight == 0) {
                EXPECT_TRUE(untouched) << "frame " << frame;
            } else {
                EXPECT_FALSE(untouched) << "frame " << frame;
                // The weight blends the hand's position, not the angles of the joints. If the clip
                // held the hand at a height of 0.9 m, weight 0.5 would aim for 1.0 m, midway to
                // the goal's 1.1 m.
                Vector3 partWay = math::Lerp(posedLeftHand, leftGoal, weight);
                EXPECT_LT(glm::distance(leftHand, partWay), 1e-3f) << "frame " << frame;
            }
        }
        // The hook refers to this round's doctor and local variables, so it must go before they
        // do; otherwise the next frame would call it with dangling references.
        engine->RemoveStageHook(hook);
        DestroyImmediate(doctor);
    }
}

TEST_F(InverseKinematics, UnreachableGoalStretchesTheArmTowardsItWithoutNaN) {
    StartEngine();
    struct Case {
        const char* what;
        Vector3 goal;
        bool straight;  // whether the arm ends straight, pointing at the goal
    };
    // The far goals leave no triangle to solve, and the one at a million metres also strains float
    // precision. The goal on the shoulder has no direction at all, and normalising a zero vector
    // is an easy way to get NaN.
    const Case cases[] = {
        {"far ahead", {-0.3f, 1.2f, 40}, true},
        {"far behind, through the body", {0.5f, 1.4f, -25}, true},
        {"straight up", {-0.26f, 30, 0}, true},
        {"very far away", {1e6f, -1e6f, 1e6f}, true},
        {"on the shoulder itself", {0, 0, 0}, false},  // replaced by the shoulder's position
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* doctor = Spawn("Characters/Models/Doctor");
        Animator* animator = AnimatorOf(*doctor);
        Arm arm = LeftArm(*doctor);
        RunFrames(5);
        // The length of the arm when fully stretched, and so the greatest distance the hand can
        // have from the shoulder.
        float reach = glm::distance(arm.upper->position(), arm.forearm->position()) +
                      glm::distance(arm.forearm->position(), arm.hand->position());
        animator->SetIKPositionWeight(AvatarIKGoal::LeftHand, 1);
        for (int frame = 0; frame < 20; ++frame) {
            // Set again before each frame because the idle clip moves the shoulder, and a goal
            // meant to lie on it has to follow.
            animator->SetIKPosition(AvatarIKGoal::LeftHand, c.straight ? c.goal : arm.upper->position());
            RunFrames(1);
            for (Transform* bone : {arm.upper, arm.forearm, arm.hand}) {
                // Checked after each of the twenty frames, with an ASSERT, so the report names the
                // first bone that goes bad and not the ones that inherit the NaN from it.
                ASSERT_TRUE(IsFinite(bone->position())) << bone->name();
                ASSERT_TRUE(IsFinite(bone->rotation())) << bone->name();
            }
        }
        if (c.straight) {
            Vector3 toHand = arm.hand->position() - arm.upper->position();
            // A bent elbow brings the hand closer than the sum of the two bones, so a distance
            // equal to the reach means that the arm is straight.
            EXPECT_NEAR(glm::length(toHand), reach, 1e-3f);
            Vector3 toGoal = c.goal - arm.upper->position();
            float cosine = glm::dot(glm::normalize(toHand), glm::normalize(toGoal));
            // Rounding can lift the dot product of two unit vectors slightly above 1, where acos
            // returns NaN; the clamp keeps a perfect alignment at 0 degrees.
            EXPECT_LT(glm::degrees(std::acos(std::min(1.0f, cosine))), 0.2f);
        }
        DestroyImmediate(doctor);
    }
}

TEST_F(InverseKinematics, RotationGoalTurnsTheHandAndLeavesItWhereThePositionGoalPutsIt) {
    StartEngine();
    GameObject* doctor = Spawn("Characters/Models/Doctor");
    Animator* animator = AnimatorOf(*doctor);
    Transform* hand = Bone(*doctor, "Bip001 R Hand");
    const Vector3 goal{0.26f, 1.05f, 0.3f};
    const Quaternion turn = math::Euler({-80, 20, 10});
    animator->SetIKPosition(AvatarIKGoal::RightHand, goal);
    animator->SetIKPositionWeight(AvatarIKGoal::RightHand, 1);
    animator->SetIKRotation(AvatarIKGoal::RightHand, turn);
    animator->SetIKRotationWeight(AvatarIKGoal::RightHand, 1);
    // Thirty frames and not one, so that a turn added to the previous frame's result, instead of
    // to a fresh pose, would build up and show.
    RunFrames(30);
    // The rotation goal is a world rotation: it is compared with the hand's rotation(), not with
    // its turn relative to the forearm.
    EXPECT_LT(math::Angle(hand->rotation(), turn), 0.05f);
    // The position goal applies to the hand bone's own origin, the point it turns about, so the
    // rotation goal must not shift it.
    EXPECT_LT(glm::distance(hand->position(), goal), 1e-3f);
    // The getters return the goal and weight exactly as they were set, not the place the hand has
    // reached, so the comparison needs no tolerance.
    EXPECT_EQ(animator->GetIKPosition(AvatarIKGoal::RightHand), goal);
    EXPECT_EQ(animator->GetIKPositionWeight(AvatarIKGoal::RightHand), 1);
}

}  // namespace
}  // namespace anim_test
