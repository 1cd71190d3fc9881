// The runner's movement under the finger on a flat test course: forward speed, sideways steering, the lean
// of the model, and the fall past an edge.

#include "RunnerFixture.h"

#include "platform/physics/Physics.h"

namespace game::testing {
namespace {

class RunnerMovementTest : public RunnerFixture {};

constexpr float ForwardSpeed = Cfg::Forward_Speed * 0.02f;  // 8 units a second
constexpr float Share = 0.35f;                               // of the gap closed each physics step

TEST_F(RunnerMovementTest, WithTheFingerAtRestTheRunnerClosesAThirdOfTheGapToEightUnitsASecondEachStep) {
    GroundFrom(-20, 200);
    TapToStart();
    ASSERT_EQ(TheGame().gameStatus, GameStatus::GAMING);
    float before = Body().velocity().z;
    for (int i = 0; i < 30; ++i) {
        Steps(1);
        float now = Body().velocity().z;
        EXPECT_NEAR(ForwardSpeed - now, (1 - Share) * (ForwardSpeed - before), 1e-3f) << "step " << i;
        before = now;
    }
    EXPECT_NEAR(Body().velocity().z, ForwardSpeed, 1e-3f);
    EXPECT_NEAR(Body().velocity().x, 0, 1e-4f);
    EXPECT_NEAR(ModelYaw(), 0, 1e-4f);
}

TEST_F(RunnerMovementTest, ADragOfTenPixelsAFrameSteersRightAtEightUnitsASecondAndLeansTheModelInto) {
    GroundFrom(-20, 200);
    TapToStart();
    fingers->Press({0, 1}, FingerStart);
    Steps(1);
    platform::Vector2 at = FingerStart;
    float yaw = 0;
    for (int i = 0; i < 60; ++i) {
        at.x += 10;
        fingers->Move({0, 1}, at);
        Steps(1);
        yaw += 0.1f * (Cfg::Rotate_Speed - yaw);
        EXPECT_NEAR(ModelYaw(), yaw, 1e-3f) << "frame " << i;
    }
    EXPECT_EQ(Steering().walk_l_r.dir, WalkDir::RIGHT);
    EXPECT_NEAR(Body().velocity().x, 10 * Cfg::LR_Speed * 0.02f, 1e-3f);
    EXPECT_NEAR(Body().velocity().z, ForwardSpeed, 1e-3f);
    EXPECT_EQ(CarriedStretcher().transform()->position(), Bone(Runner(), "HangingPoint").position());

    // Lifted: the yaw eases back by a tenth a frame and the runner runs straight again.
    fingers->Release({0, 1});
    Steps(1);
    EXPECT_EQ(Steering().walk_l_r.dir, WalkDir::NONE);
    for (int i = 0; i < 20; ++i) {
        float last = ModelYaw();
        Steps(1);
        EXPECT_NEAR(ModelYaw(), 0.9f * last, 1e-3f);
    }
    Steps(40);
    EXPECT_NEAR(Body().velocity().x, 0, 1e-3f);
}

TEST_F(RunnerMovementTest, PastAnEdgeTheFallTargetsWholeGravityEachStep) {
    GroundFrom(-20, 2);
    TapToStart();
    Steps(25);  // at 8 units a second, over the edge at z = 2 and falling
    ASSERT_EQ(Runner().isOnGround(), nullptr);
    float g = platform::Physics::gravity().y;
    float before = Body().velocity().y;
    for (int i = 0; i < 10; ++i) {
        Steps(1);
        // The step sets v + 0.35 (g - v); then the physics adds its own gravity for the step.
        float expected = before + Share * (g - before) + g * step;
        EXPECT_NEAR(Body().velocity().y, expected, 2e-3f) << "step " << i;
        before = Body().velocity().y;
    }
    EXPECT_LT(before, 0.9f * g);
}

TEST_F(RunnerMovementTest, TheGroundProbeSeesGroundFromOneAboveToHalfBelowTheOriginAndTheFootlogProbeDownToIt) {
    struct Case {
        const char* layer;
        float top;  // of the box, relative to the runner's origin
        bool ground, footlog;
    };
    const Case cases[] = {
        {"ground", 0.9f, true, false},     {"ground", 0, true, false},       {"ground", -0.45f, true, false},
        {"ground", -0.55f, false, false},  {"footlog", 0.1f, false, true},   {"footlog", -0.1f, false, false},
        {"Default", 0, false, false},
    };
    GroundFrom(-20, -10);  // the level's own ground out of the way
    Body().SetIsKinematic(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.layer) + " at " + std::to_string(c.top));
        platform::GameObject* box = platform::GameObject::Create("Probed");
        box->SetLayer(platform::LayerMask::NameToLayer(c.layer));
        box->transform()->SetPosition({0, c.top - 0.5f, 0});
        box->AddComponent<platform::BoxCollider>()->SetSize({4, 1, 4});
        Runner().transform()->SetPosition({0, 0, 0});
        Steps(1);
        EXPECT_EQ(Runner().isOnGround() == box, c.ground);
        EXPECT_EQ(Runner().isOnGround() == nullptr, !c.ground);
        EXPECT_EQ(Runner().isOnAir(), c.footlog);
        platform::DestroyImmediate(box);
    }
}

TEST_F(RunnerMovementTest, ARunnerFallenOffTheCourseDiesOfTheFallAndTheLevelIsLost) {
    GroundFrom(-20, 2);
    TapToStart();
    int steps = 0;
    for (; steps < 300 && Runner().charactorStatus != CharactorStatus::DEAD; ++steps) Steps(1);
    ASSERT_EQ(Runner().charactorStatus, CharactorStatus::DEAD) << "still falling at y = " << Runner().transform()->position().y;
    // Over the edge a quarter of a second in, then about a second of falling.
    EXPECT_GT(steps, 40);
    EXPECT_LT(Runner().transform()->position().y, -10);
    Steps(100);
    EXPECT_GE(TheGame().gameStatus, GameStatus::READY_SETTLE);
}

}  // namespace
}  // namespace game::testing
