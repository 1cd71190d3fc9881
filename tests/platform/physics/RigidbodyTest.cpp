/*
 * Checks how bodies move under forces, gravity, drag and constraints, and how a body and its
 * transform share control. A dynamic body writes its transform at each step and takes a new
 * position set there as a teleport; a kinematic one follows its transform. Other tests cover
 * sleeping, fast bodies, leaving the world and the pose drawn between steps. Each test sets up its
 * bodies, runs fixed steps of 0.02 s and compares the result with figures worked out by hand, so
 * 50 steps stand for one second.
 */
#include "PhysicsFixture.h"

#include <cmath>

namespace physics_test {
namespace {

TEST_F(PhysicsTest, FrozenRotationStaysUprightUnderAnOffCentreImpulse) {
    Ground();
    GameObject* frozen = Capsule("Frozen", {0, 0, 0});
    GameObject* free = Capsule("Free", {5, 0, 0});
    // The helper freezes the rotation of every capsule it makes; this one is released so that it
    // shows what the push does without the freeze.
    free->GetComponent<Rigidbody>()->SetConstraints(RigidbodyConstraints::None);
    // Lets both settle on the ground before they are pushed.
    RunSteps(5);
    // A push at head height.
    for (GameObject* go : {frozen, free})
        go->GetComponent<Rigidbody>()->AddForceAtPosition(
            {0, 0, 150}, go->transform()->position() + Vector3(0, 1.6f, 0), ForceMode::Impulse);
    // The push gives 150 / 70, about 2.1 m/s, and acts 0.7 m above the capsule's centre, so it
    // also turns a body that is free to turn.
    RunSteps(60);

    EXPECT_GT(frozen->transform()->position().z, 0.5f) << "it was pushed";
    EXPECT_NEAR(glm::dot(frozen->transform()->up(), math::Up), 1, 1e-5f);
    EXPECT_EQ(frozen->GetComponent<Rigidbody>()->angularVelocity(), Vector3(0, 0, 0));
    EXPECT_LT(glm::dot(free->transform()->up(), math::Up), 0.9f)
        << "without the freeze the same push tips it";
}

TEST_F(PhysicsTest, FrozenPositionAxesStayPutWhateverMovesTheBody) {
    GameObject* box = DynamicBox("Box", {0, 5, 0});
    auto* body = box->GetComponent<Rigidbody>();
    body->SetConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezePositionX);
    body->SetVelocity({3, 3, 3});
    body->AddForce({10, 10, 10}, ForceMode::Impulse);
    RunSteps(50);
    // Compared exactly: a frozen axis may not even drift by a rounding error.
    EXPECT_EQ(box->transform()->position().x, 0);
    EXPECT_EQ(box->transform()->position().y, 5) << "not even gravity moves it";
    // The free axis still gets both the set velocity and the impulse, 3 + 10 / 2 m/s.
    EXPECT_GT(box->transform()->position().z, 1);
}

struct ForceCase {
    const char* name;
    ForceMode mode;
    float amount;
    // Force and Acceleration are spread over the step, Impulse and VelocityChange are not; Force
    // and Impulse are divided by the mass. An amount of 10 thus gives 0.1, 0.2, 5 and 10 m/s.
    float speedAfterOneStep;  // of a 2 kg body
};

class ForceModeTest : public PhysicsTest, public testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModeTest, EachModeChangesTheVelocityByItsOwnRule) {
    const ForceCase& c = GetParam();
    GameObject* box = DynamicBox("Box", {0, 5, 0}, 0.5f, 2);
    auto* body = box->GetComponent<Rigidbody>();
    body->SetUseGravity(false);
    RunSteps(1);
    body->AddForce({c.amount, 0, 0}, c.mode);
    RunSteps(1);
    EXPECT_NEAR(body->velocity().x, c.speedAfterOneStep, 1e-4f);
    // With no new call the speed must stay as it was; a force still held would add its share
    // again.
    RunSteps(1);
    EXPECT_NEAR(body->velocity().x, c.speedAfterOneStep, 1e-4f) << "a force lasts one step only";
}

INSTANTIATE_TEST_SUITE_P(Physics, ForceModeTest,
                         testing::Values(ForceCase{"Force", ForceMode::Force, 10, 10.0f / 2 * Step},
                                         ForceCase{"Acceleration", ForceMode::Acceleration, 10, 10 * Step},
                                         ForceCase{"Impulse", ForceMode::Impulse, 10, 5},
                                         ForceCase{"VelocityChange", ForceMode::VelocityChange, 10, 10}),
                         [](const auto& param) { return std::string(param.param.name); });

class GravityTest : public PhysicsTest {
protected:
    // Static because it is called for the base class's argument, before this object is built. The
    // gravity has to be in the settings by then, as the base constructor makes the engine from
    // them.
    static ProjectSettings LowGravity() {
        ProjectSettings project = GameLayers();
        project.gravity = {0, -2, 0};
        return project;
    }
    GravityTest() : PhysicsTest(LowGravity()) {}
};

TEST_F(GravityTest, GravityComesFromTheProjectSettingsAndOnlyForBodiesThatUseIt) {
    EXPECT_EQ(Physics::gravity(), Vector3(0, -2, 0));
    GameObject* falling = DynamicBox("Falling", {0, 100, 0});
    GameObject* floating = DynamicBox("Floating", {5, 100, 0});
    floating->GetComponent<Rigidbody>()->SetUseGravity(false);
    RunSteps(50);
    // One second at 2 m/s². There is no ground here, so nothing stops the fall.
    EXPECT_NEAR(falling->GetComponent<Rigidbody>()->velocity().y, -2, 1e-3f);
    EXPECT_EQ(floating->transform()->position().y, 100);

    Physics::SetGravity({0, 0, 0});
    RunSteps(10);
    // Without gravity the body keeps the speed it had; it does not stop.
    EXPECT_NEAR(falling->GetComponent<Rigidbody>()->velocity().y, -2, 1e-3f) << "no more pull";
}

TEST_F(GravityTest, ANewGravityReachesBodiesThatSleep) {
    Ground();
    GameObject* box = DynamicBox("Box", {0, 0.25f, 0});
    auto* body = box->GetComponent<Rigidbody>();
    // The body must really be asleep first, or the test would not show that the change of gravity
    // wakes it.
    ASSERT_TRUE(RunUntil([&] { return body->IsSleeping(); }, 400));

    Physics::SetGravity({0, 2, 0});
    RunSteps(50);
    EXPECT_NEAR(body->velocity().y, 2, 1e-3f) << "woken, and pulled up";
}

TEST_F(PhysicsTest, DragSlowsAsDvDtEqualsMinusDragTimesV) {
    GameObject* box = DynamicBox("Box", {0, 5, 0});
    auto* body = box->GetComponent<Rigidbody>();
    body->SetUseGravity(false);
    body->SetDrag(1);
    body->SetVelocity({10, 0, 0});
    RunSteps(50);
    // The exact solution after one second is about 3.68. Taking 2 % off at each step would give
    // about 3.64, so the tolerance leaves room for stepwise damping.
    EXPECT_NEAR(body->velocity().x, 10 * std::exp(-1.0f), 0.05f);
}

TEST_F(PhysicsTest, DynamicBodyWritesItsTransformAndSettingTheTransformTeleportsIt) {
    GameObject* box = DynamicBox("Box", {0, 5, 0});
    auto* body = box->GetComponent<Rigidbody>();
    body->SetUseGravity(false);
    body->SetVelocity({1, 0, 0});
    RunSteps(50);
    EXPECT_NEAR(box->transform()->position().x, 1, 1e-3f);

    box->transform()->SetPosition({-20, 5, 0});
    RunSteps(50);
    // One second at 1 m/s from the new place: the teleport changes the position and leaves the
    // velocity alone.
    EXPECT_NEAR(box->transform()->position().x, -19, 1e-3f) << "teleported, and still moving";
    EXPECT_NEAR(body->velocity().x, 1, 1e-5f);
}

TEST_F(PhysicsTest, BodyBelowAnotherBodyKeepsItsOwnMotion) {
    // A dynamic body inside another's hierarchy, as in a ragdoll: both fall, each from its own pose.
    GameObject* hips = DynamicBox("Hips", {0, 10, 0});
    GameObject* hand = DynamicBox("Hand", {3, 10, 0});
    // Parented at its world position and 3 m to the side, so the two boxes never touch.
    hand->transform()->SetParent(hips->transform());
    hand->GetComponent<Rigidbody>()->SetVelocity({0, 5, 0});
    RunSteps(25);
    float t = 25 * Step;
    EXPECT_NEAR(hips->transform()->position().y, 10 - 0.5f * 9.81f * t * t, 0.05f);
    // After half a second the hand should be near 11.27 while its parent is near 8.77. If the
    // parent's fall were added to the child's own, the hand would end more than a metre lower. The
    // tolerance also covers the difference between this formula and fixed steps, about g * t *
    // Step / 2 = 0.049.
    EXPECT_NEAR(hand->transform()->position().y, 10 + 5 * t - 0.5f * 9.81f * t * t, 0.05f);
    EXPECT_NEAR(hand->transform()->position().x, 3, 1e-4f);
}

TEST_F(PhysicsTest, KinematicBodyFollowsItsTransformPushesDynamicOnesAndLetGoStartsFromRest) {
    Ground();
    GameObject* plough = StaticBox("Plough", {0, 0.5f, 0}, {2, 1, 0.5f});
    auto* body = plough->AddComponent<Rigidbody>();
    body->SetIsKinematic(true);
    plough->AddComponent<Script>()->fixedUpdate = [](Script& s) {
        // Moves it only while kinematic, so that once let go the simulation alone decides where it
        // goes.
        if (s.GetComponent<Rigidbody>()->isKinematic()) s.transform()->Translate({0, 0, 0.1f});
    };
    GameObject* crate = DynamicBox("Crate", {0, 0.25f, 3});
    body->SetVelocity({0, 0, 100});  // ignored: its transform moves it

    RunSteps(60);
    EXPECT_NEAR(plough->transform()->position().z, 6, 1e-4f);
    // The plough's front face ends at 6.25, so a crate that was pushed and not passed through has
    // its centre near 6.5 or beyond.
    EXPECT_GT(crate->transform()->position().z, 6) << "pushed ahead";
    // 0.1 m in each step of 0.02 s is 5 m/s, not the 100 set above.
    EXPECT_NEAR(body->velocity().z, 0.1f / Step, 1e-3f) << "it reports the speed its transform gives it";

    body->SetIsKinematic(false);
    RunSteps(1);
    // One step of gravity alone gives 9.81 * 0.02, about 0.196 m/s, which just fits; any of the 5
    // m/s carried over would not.
    EXPECT_NEAR(glm::length(body->velocity()), 0, 0.2f) << "let go at rest, whatever it moved at";
    RunSteps(50);
    EXPECT_NEAR(plough->transform()->position().y, 0.5f, 0.02f) << "now it rests on the ground";
}

TEST_F(PhysicsTest, BodyLetGoByItsTransformIsDrawnFromWhereTheTransformLeftIt) {
    GameObject* box = DynamicBox("Box", {0, 5, 0});
    auto* body = box->GetComponent<Rigidbody>();
    body->SetIsKinematic(true);
    RunSteps(5);
    // Moved away from where the body joined, so a pose remembered from there would show up below.
    box->transform()->SetPosition({3, 6, 0});
    RunSteps(5);

    body->SetIsKinematic(false);
    // Too short for a step, so the drawn pose comes from what the body holds right after the
    // switch. It must not lie between the old place and the new one.
    engine->RunFrame(Step / 2);
    EXPECT_NEAR(glm::length(body->InterpolatedPose().position - Vector3(3, 6, 0)), 0, 1e-4f);
    RunSteps(1);
    EXPECT_LT(box->transform()->position().y, 6) << "and it falls";
    // A first step of falling is only about 4 mm; a pose drawn from the starting place would be
    // near y 5.
    EXPECT_GT(body->InterpolatedPose().position.y, 5.9f) << "not from where it joined";
}

TEST_F(PhysicsTest, BodyHandedOverToItsTransformStaysWhereTheSimulationLeftIt) {
    GameObject* box = DynamicBox("Box", {0, 5, 0});
    auto* body = box->GetComponent<Rigidbody>();
    body->SetUseGravity(false);
    body->SetVelocity({2, 0, 0});
    RunSteps(25);
    // Taken before the switch: from then on the body must hold the place its own simulation wrote
    // to the transform.
    Vector3 leftAt = box->transform()->position();
    ASSERT_NEAR(leftAt.x, 1, 1e-3f);

    body->SetIsKinematic(true);
    RunSteps(10);
    EXPECT_NEAR(glm::length(box->transform()->position() - leftAt), 0, 1e-5f);
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, {1, 0, 0}, 0.5f)) << "nothing is left where it started";
    // Starts 1 m before the box's centre, so the ray meets its side after 0.75: the collider is
    // where the transform says.
    EXPECT_TRUE(Physics::Raycast({leftAt.x - 1, 5, 0}, {1, 0, 0}, 2));
}

TEST_F(PhysicsTest, RestingBodyFallsAsleepAndWakesWhenHitOrMoved) {
    Ground();
    GameObject* box = DynamicBox("Box", {0, 0.25f, 0});
    auto* body = box->GetComponent<Rigidbody>();
    ASSERT_TRUE(RunUntil([&] { return body->IsSleeping(); }, 200));
    EXPECT_EQ(PhysicsWorld::Current().counts().awakeBodies, 0u);

    body->SetVelocity({0, 3, 0});
    // No step has run since: setting a velocity wakes the body at once.
    EXPECT_FALSE(body->IsSleeping());
    ASSERT_TRUE(RunUntil([&] { return body->IsSleeping(); }, 400));

    // Another box dropped on it wakes it.
    GameObject* falling = DynamicBox("Falling", {0, 2, 0});
    // The boxes touch when the falling centre is at 0.75. It comes down at nearly 0.1 m a step, so
    // below 0.8 one more step brings the contact.
    ASSERT_TRUE(RunUntil([&] { return falling->transform()->position().y < 0.8f; }));
    RunSteps(1);
    EXPECT_FALSE(body->IsSleeping());

    body->Sleep();
    EXPECT_TRUE(body->IsSleeping());
    body->WakeUp();
    EXPECT_FALSE(body->IsSleeping());
}

struct CcdCase {
    const char* name;
    CollisionDetectionMode mode;
    // Whether the body ends up beyond the wall at z 5.
    bool passesThrough;
};

class ContinuousCollisionTest : public PhysicsTest, public testing::WithParamInterface<CcdCase> {};

TEST_P(ContinuousCollisionTest, SmallFastBodyPassesAThinWallUnlessSweptContinuously) {
    const CcdCase& c = GetParam();
    StaticBox("Wall", {0, 0, 5}, {4, 4, 0.1f});
    GameObject* pellet = Object("Pellet", {0, 0, 0});
    pellet->AddComponent<SphereCollider>()->SetRadius(0.05f);
    auto* body = pellet->AddComponent<Rigidbody>();
    body->SetUseGravity(false);
    body->SetCollisionDetectionMode(c.mode);
    // From z 0 the steps end at 3 and then 6, while the wall fills only 4.95 to 5.05, so no step
    // ends in contact with it.
    body->SetVelocity({0, 0, 150});  // 3 m per step
    RunSteps(10);
    EXPECT_EQ(pellet->transform()->position().z > 5, c.passesThrough) << pellet->transform()->position().z;
}

INSTANTIATE_TEST_SUITE_P(Physics, ContinuousCollisionTest,
                         testing::Values(CcdCase{"Discrete", CollisionDetectionMode::Discrete, true},
                                         CcdCase{"Continuous", CollisionDetectionMode::Continuous, false}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(PhysicsTest, InactiveBodyIsOutOfTheWorldAndResumesWhereItWas) {
    GameObject* box = DynamicBox("Box", {0, 10, 0});
    auto* body = box->GetComponent<Rigidbody>();
    body->SetUseGravity(false);
    body->SetVelocity({0, 0, 2});
    RunSteps(10);
    box->SetActive(false);
    RunSteps(10);
    // Ten steps at 2 m/s made 0.4; the ten steps while inactive add nothing.
    EXPECT_NEAR(box->transform()->position().z, 0.4f, 1e-4f);
    // Points straight down at where the box was last, so a collider left behind would be hit.
    EXPECT_FALSE(Physics::Raycast({0, 20, 0.4f}, {0, -1, 0}, 20));
    EXPECT_EQ(PhysicsWorld::Current().counts().bodies, 0u);

    box->SetActive(true);
    RunSteps(10);
    // Another 0.4 without setting the velocity again: it outlives the time out of the world.
    EXPECT_NEAR(box->transform()->position().z, 0.8f, 1e-4f) << "with the velocity it had";
}

TEST_F(PhysicsTest, InterpolatedPoseLiesBetweenTheLastTwoStepsAsFarAsTheFrameHasGot) {
    GameObject* box = DynamicBox("Box", {0, 5, 0});
    GameObject* lamp = Object("Lamp", {0, 6, 0});
    // The lamp has no body of its own, so its drawn place has to come from its parent's.
    lamp->transform()->SetParent(box->transform());
    auto* body = box->GetComponent<Rigidbody>();
    body->SetUseGravity(false);
    body->SetVelocity({10, 0, 0});
    RunSteps(3);  // x = 0.6, last step from 0.4
    PhysicsWorld& physics = PhysicsWorld::Current();

    engine->RunFrame(Step / 4);  // no step: a quarter of the way to the next
    EXPECT_NEAR(physics.interpolationFactor(), 0.25f, 1e-3f);
    // The transform keeps the result of the last step; only the drawn pose lies between steps.
    EXPECT_NEAR(box->transform()->position().x, 0.6f, 1e-5f);
    // A quarter of the way from 0.4 to 0.6, so what is drawn runs up to one step behind the
    // transform.
    EXPECT_NEAR(body->InterpolatedPose().position.x, 0.45f, 1e-4f);
    Matrix4 lampDrawn = physics.InterpolatedLocalToWorld(*lamp->transform());
    // The fourth column of the matrix holds the position.
    EXPECT_NEAR(lampDrawn[3].x, 0.45f, 1e-4f) << "a child is drawn with its body";
    EXPECT_NEAR(lampDrawn[3].y, 6, 1e-4f);

    // Adds to the quarter step already waiting, which makes three quarters and still no step.
    engine->RunFrame(Step / 2);
    EXPECT_NEAR(physics.interpolationFactor(), 0.75f, 1e-3f);
    EXPECT_NEAR(body->InterpolatedPose().position.x, 0.55f, 1e-4f);

    box->transform()->SetPosition({100, 5, 0});
    RunSteps(1);
    // The frame is again three quarters of a step past the last one. Blending from 0.6 to about
    // 100 would draw the box near 75, so the pose before the teleport must be dropped.
    EXPECT_GT(body->InterpolatedPose().position.x, 99) << "a teleport is not smeared across the gap";
}

struct AsleepCase {
    const char* name;
    bool sentToSleep; // by Sleep() while it moves, rather than coming to rest on the ground
};

class DrawnAsleepTest : public PhysicsTest, public testing::WithParamInterface<AsleepCase> {};

TEST_P(DrawnAsleepTest, ASleepingBodyIsDrawnWhereItLies) {
    Ground();
    GameObject* box = DynamicBox("Box", {0, 2, 0});
    auto* body = box->GetComponent<Rigidbody>();
    if (GetParam().sentToSleep) {
        // Without gravity the box glides above the ground and is still moving when it is sent to
        // sleep.
        body->SetUseGravity(false);
        body->SetVelocity({5, 0, 0});
        RunSteps(10);
        body->Sleep();
    } else {
        ASSERT_TRUE(RunUntil([&] { return body->IsSleeping(); }, 400));
    }
    // The body must stay asleep and be drawn in place over later steps too, not just right after
    // it fell asleep.
    RunSteps(3);
    // Stops halfway between steps, where a stale earlier pose shows: at 5 m/s the last two poses
    // are 0.1 m apart, and blending them would draw the box 0.05 m behind its transform.
    engine->RunFrame(Step / 2);
    EXPECT_NEAR(glm::length(body->InterpolatedPose().position - box->transform()->position()), 0, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(Physics, DrawnAsleepTest,
                         testing::Values(AsleepCase{"CameToRest", false},
                                         AsleepCase{"SentToSleepMoving", true}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace physics_test
