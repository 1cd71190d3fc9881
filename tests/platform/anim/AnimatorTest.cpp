// The Animator on the real doctor: its parameters, the cross-fade between states, root motion, and what it
// leaves alone.

#include "AnimationFixture.h"
#include "platform/app/Log.h"

namespace anim_test {
namespace {

using Animators = AnimationTest;

// Three uses of the misspelt "stat", one set and two gets, must add up to one warning, so the
// Animator has to remember which unknown names it has already reported.
TEST_F(Animators, ParametersReadTheirDefaultsAndUnknownNamesWarnOnceAndReadZero) {
    StartEngine();
    GameObject* doctor = Spawn("Characters/Models/Doctor");
    Animator* animator = AnimatorOf(*doctor);
    // Capturing starts after the spawn, so the exact line counts below hold nothing that loading
    // the character may have logged.
    LogCapture log;
    EXPECT_EQ(animator->GetInteger("state"), 0);
    animator->SetInteger("state", 3);
    EXPECT_EQ(animator->GetInteger("state"), 3);
    EXPECT_TRUE(log.lines().empty());

    animator->SetInteger("stat", 4);
    EXPECT_EQ(animator->GetInteger("stat"), 0);
    EXPECT_EQ(animator->GetInteger("stat"), 0);
    EXPECT_EQ(animator->GetInteger("state"), 3) << "a misspelt name changes nothing";
    // An ASSERT, because the checks after it index the first line. The warning must quote the
    // wrong name and also name the object, or nobody could tell which character asked for it.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Warning);
    EXPECT_NE(log.lines()[0].text.find("'stat'"), std::string::npos) << log.lines()[0].text;
    EXPECT_NE(log.lines()[0].text.find("Doctor Root"), std::string::npos) << log.lines()[0].text;

    // The 3 stored earlier is no longer readable once the controller is gone. "state" has not been
    // reported before, so this read adds its own warning and the count goes from 1 to 2.
    animator->controller = nullptr;
    EXPECT_EQ(animator->GetInteger("state"), 0) << "without a controller no parameter exists";
    EXPECT_EQ(log.lines().size(), 2u);
}

TEST_F(Animators, ChangeOfStateFadesFromThePoseShownToTheNewClip) {
    // The test writes its own clips, so it runs on a copy of the assets and leaves the real ones
    // as they are.
    StartEngineOnCopy();
    // Two clips that hold one pose each, the left forearm straight or bent by 90 degrees and the pelvis at
    // 1 m or at 0.5 m, and a controller that fades between them over 0.2 s.
    Write("Resources/Animations/Test/Straight.json", R"({"kind": "clip", "length": 1, "loop": true, "bones": {
        "Bip001 L Forearm": {"rotation": [[0, 0, 0, 0]]}, "Bip001 Pelvis": {"position": [[0, 0, 1, 0]]}}})");
    // A key is its time followed by three values: [0, -90, 0, 0] turns the forearm by -90 degrees
    // about x at time 0, and [0, 0, 0.5, 0] puts the pelvis at y = 0.5.
    Write("Resources/Animations/Test/Bent.json", R"({"kind": "clip", "length": 1, "loop": true, "bones": {
        "Bip001 L Forearm": {"rotation": [[0, -90, 0, 0]]},
        "Bip001 Pelvis": {"position": [[0, 0, 0.5, 0]]}}})");
    // The integer named by stateParameter is matched against each state's value, so setting
    // "state" to 1 selects the Bent clip. The default of 0 starts the figure in Straight.
    Write("Resources/Animations/Test/TwoPoses.json", R"({"kind": "animator", "parameters": {"state": 0},
        "stateParameter": "state", "crossFade": 0.2, "states": [
        {"value": 0, "clip": "Animations/Test/Straight"}, {"value": 1, "clip": "Animations/Test/Bent"}]})");
    GameObject* doctor = Spawn("Characters/Models/Doctor");
    Animator* animator = AnimatorOf(*doctor);
    animator->controller = Resources::Load<AnimatorController>("Animations/Test/TwoPoses");
    ASSERT_NE(animator->controller.get(), nullptr);
    Transform* forearm = Bone(*doctor, "Bip001 L Forearm");
    Transform* pelvis = Bone(*doctor, "Bip001 Pelvis");
    // The Straight clip holds the identity rotation, so the angle from identity is the elbow's
    // bend. It has no sign: the -90 of the Bent clip reads as 90.
    auto bend = [&] { return math::Angle(forearm->localRotation(), math::Identity()); };

    RunFrames(3);
    EXPECT_NEAR(bend(), 0, 1e-3f);
    EXPECT_NEAR(pelvis->localPosition().y, 1, 1e-6f);

    animator->SetInteger("state", 1);
    RunFrames(1);  // the fade starts where the pose is
    EXPECT_NEAR(bend(), 0, 1e-3f);
    RunFrames(6);  // 0.1 s: half the fade
    // Halfway between 0 and 90 degrees is 45, and halfway between 1 m and 0.5 m is 0.75 m.
    // Rotation and position fade with the same progress.
    EXPECT_NEAR(bend(), 45, 0.05f);
    EXPECT_NEAR(pelvis->localPosition().y, 0.75f, 1e-4f);
    EXPECT_NEAR(pelvis->localPosition().z, 0, 1e-6f);

    // Turned back halfway, it fades from the half-bent arm, not from either clip.
    animator->SetInteger("state", 0);
    // One frame starts the new fade and six more bring it to half. From 45 degrees towards 0 that
    // gives 22.5, and from 0.75 m towards 1 m it gives 0.875. A fade that started from the Bent
    // clip would read 45 and 0.75 here.
    RunFrames(7);
    EXPECT_NEAR(bend(), 22.5f, 0.05f);
    EXPECT_NEAR(pelvis->localPosition().y, 0.875f, 1e-4f);
    // These six frames complete the 0.2 s, counted from the turn back and not from the first
    // change of state.
    RunFrames(6);
    EXPECT_NEAR(bend(), 0, 1e-3f);
    EXPECT_NEAR(pelvis->localPosition().y, 1, 1e-5f);
    RunFrames(5);
    EXPECT_NEAR(bend(), 0, 1e-3f) << "the fade is over";
}

// The IK pass writes to the same bones the fade reads its start from. If the Animator took the
// bones as they stand, a hand held by IK would leak into the next fade, so it has to keep the
// animated pose apart from the result of IK.
TEST_F(Animators, FadeStartsFromTheAnimatedPoseNotFromWhereTheIKPassMovedTheArm) {
    StartEngineOnCopy();
    Write("Resources/Animations/Test/Straight.json", R"({"kind": "clip", "length": 1, "bones": {
        "Bip001 L Forearm": {"rotation": [[0, 0, 0, 0]]}}})");
    Write("Resources/Animations/Test/Bent.json", R"({"kind": "clip", "length": 1, "bones": {
        "Bip001 L Forearm": {"rotation": [[0, -90, 0, 0]]}}})");
    // ikPass must be on in this controller, since the test relies on the hand goal to move the arm
    // away from the clip.
    Write("Resources/Animations/Test/Held.json", R"({"kind": "animator", "parameters": {"state": 0},
        "stateParameter": "state", "crossFade": 0.2, "ikPass": true, "states": [
        {"value": 0, "clip": "Animations/Test/Straight"}, {"value": 1, "clip": "Animations/Test/Bent"}]})");
    GameObject* doctor = Spawn("Characters/Models/Doctor");
    Animator* animator = AnimatorOf(*doctor);
    animator->controller = Resources::Load<AnimatorController>("Animations/Test/Held");
    Transform* forearm = Bone(*doctor, "Bip001 L Forearm");
    // The hand pulled up close to the shoulder folds the elbow far beyond both clips.
    Vector3 shoulder = Bone(*doctor, "Bip001 L UpperArm")->position();
    // The goal lies about 0.16 m from the shoulder (0.1 down and 0.12 forward), much nearer than
    // the outstretched hand.
    animator->SetIKPosition(AvatarIKGoal::LeftHand, shoulder + Vector3(0, -0.1f, 0.12f));
    animator->SetIKPositionWeight(AvatarIKGoal::LeftHand, 1);
    RunFrames(3);
    // Checks the setup: unless IK has really folded the arm past 100 degrees, the 45 at the end
    // would prove nothing.
    ASSERT_GT(math::Angle(forearm->localRotation(), math::Identity()), 100);

    // The weight drops in the same frame as the state changes. The folded arm is still on the
    // bones when the fade begins, but IK adds nothing to the angle measured later.
    animator->SetIKPositionWeight(AvatarIKGoal::LeftHand, 0);
    animator->SetInteger("state", 1);
    RunFrames(7);
    // One frame to start and six for half the fade: 45 is midway between Straight's 0 and Bent's
    // 90. Starting from the folded elbow would give a far larger angle.
    EXPECT_NEAR(math::Angle(forearm->localRotation(), math::Identity()), 45, 0.05f);
}

// The untouched doctor serves as the reference. Both were spawned together and play the same clip
// in step, so a restart, a fade or a frozen pose on the other one shows up as a difference.
TEST_F(Animators, ValueWithoutAStateKeepsTheCurrentClipPlaying) {
    StartEngine();
    GameObject* steady = Spawn("Characters/Models/Doctor");
    GameObject* other = Spawn("Characters/Models/Doctor", {3, 0, 0});
    // Lets the clip get away from its start first, so that a jump back to time 0 would be noticed.
    RunFrames(20);
    AnimatorOf(*other)->SetInteger("state", 9);
    for (int frame = 0; frame < 60; ++frame) {
        RunFrames(1);
        for (const char* name : {"Bip001 Spine", "Bip001 Head", "Bip001 L Forearm", "Bip001 Pelvis"}) {
            // Local values are compared, so the 3 m between the two figures do not matter, and
            // exact equality is fair because both go through the same calculation.
            EXPECT_EQ(Bone(*other, name)->localRotation(), Bone(*steady, name)->localRotation()) << name;
            EXPECT_EQ(Bone(*other, name)->localPosition(), Bone(*steady, name)->localPosition()) << name;
        }
    }
}

TEST_F(Animators, RootMotionMovesTheAnimatedObjectOnlyWhenOn) {
    StartEngineOnCopy();
    // One metre forward and half a metre to the right every loop of a second, bobbing down 10 cm halfway.
    Write("Resources/Animations/Test/Walk.json", R"({"kind": "clip", "length": 1, "loop": true, "bones": {
        "Bip001 Pelvis": {"position": [[0, 0, 1, 0], [0.5, 0.25, 0.9, 0.5], [1, 0.5, 1, 1]]}}})");
    Write("Resources/Animations/Test/Walker.json", R"({"kind": "animator", "parameters": {"state": 0},
        "stateParameter": "state", "states": [{"value": 0, "clip": "Animations/Test/Walk"}]})");
    for (bool rootMotion : {true, false}) {
        SCOPED_TRACE(rootMotion ? "root motion on" : "root motion off");
        // Turned to face +X, so the clip's forward travel is a world +X travel and its right a world -Z one.
        GameObject* doctor = Spawn("Characters/Models/Doctor", {0, 0, rootMotion ? 0.0f : 5.0f}, 90);
        Animator* animator = AnimatorOf(*doctor);
        animator->controller = Resources::Load<AnimatorController>("Animations/Test/Walker");
        animator->applyRootMotion = rootMotion;
        Transform* model = animator->transform();
        Transform* pelvis = Bone(*doctor, "Bip001 Pelvis");

        // The first frame shows clip time 0, so 15 frames end at 14/60 s. The measured second then
        // runs from 0.233 s to 1.233 s and crosses the loop's end, where a careless difference of
        // positions would throw the object back by a whole loop.
        RunFrames(15);
        Vector3 modelBefore = model->position(), pelvisBefore = pelvis->position();
        RunFrames(60);  // one second, over a loop's end
        Vector3 modelMoved = model->position() - modelBefore, pelvisMoved = pelvis->position() - pelvisBefore;
        // 15 + 60 frames have run and the first one showed time 0, which leaves 74 steps: 1.233 s,
        // or 0.233 s into the second loop.
        float clipTime = std::fmod(74 * Frame, 1.0f);
        // The height between the keys is linear: 1 down to 0.9 at 0.5 s, then back up to 1. At
        // 0.233 s that is 1 - 0.2 * 0.233 = 0.953.
        float bob = clipTime < 0.5f ? 1 - 0.2f * clipTime : 0.8f + 0.2f * clipTime;
        EXPECT_NEAR(pelvis->localPosition().y, bob, 1e-4f) << "the height stays in the bone";
        if (rootMotion) {
            // One loop travels (0.5, 0, 1) in the clip's own axes, and a yaw of 90 degrees turns
            // that into (1, 0, -0.5) in the world. The bob must not reach the object, hence no
            // change in y.
            EXPECT_NEAR(modelMoved.x, 1, 1e-3f);
            EXPECT_NEAR(modelMoved.y, 0, 1e-6f);
            EXPECT_NEAR(modelMoved.z, -0.5f, 1e-3f);
            EXPECT_NEAR(pelvis->localPosition().x, 0, 1e-6f) << "the bone stays over the object";
            EXPECT_NEAR(pelvis->localPosition().z, 0, 1e-6f) << "the bone stays over the object";
            EXPECT_NEAR(pelvisMoved.x, 1, 1e-3f);
            EXPECT_NEAR(pelvisMoved.z, -0.5f, 1e-3f);
        } else {
            EXPECT_EQ(modelMoved, Vector3(0, 0, 0));
            // Without root motion the travel stays in the bone: 0.233 s into the loop the pelvis
            // is 0.117 m to the side and 0.233 m ahead of its object.
            EXPECT_NEAR(pelvis->localPosition().x, clipTime / 2, 1e-4f);
            EXPECT_NEAR(pelvis->localPosition().z, clipTime, 1e-4f);
            EXPECT_NEAR(glm::length(pelvisMoved), 0, 1e-4f) << "a second later the loop is where it was";
        }
        Destroy(doctor);
        RunFrames(1);
    }
}

TEST_F(Animators, DisabledAnimatorLeavesTheBonesAndPicksUpAgainWhenEnabled) {
    StartEngine();
    GameObject* doctor = Spawn("Characters/Models/Doctor");
    Animator* animator = AnimatorOf(*doctor);
    animator->SetInteger("state", 1);
    RunFrames(10);
    Transform* thigh = Bone(*doctor, "Bip001 L Thigh");
    animator->SetEnabled(false);
    thigh->SetLocalEulerAngles({0, 0, 40});
    // Read back from the bone and not worked out from the 40 degrees, so the exact comparison
    // below is not upset by rounding in the conversion.
    Quaternion set = thigh->localRotation();
    RunFrames(30);
    EXPECT_EQ(thigh->localRotation(), set);

    animator->SetEnabled(true);
    // A single frame has to be enough: the Animator writes its pose again as soon as it is
    // enabled, replacing the thigh's hand-set turn.
    RunFrames(1);
    EXPECT_GT(math::Angle(thigh->localRotation(), set), 10) << "running again";
}

}  // namespace
}  // namespace anim_test
