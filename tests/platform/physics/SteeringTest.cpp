#include "PhysicsFixture.h"
#include "platform/physics/sandbox/VelocityDriver.h"

#include <cmath>

namespace physics_test {
namespace {

struct SteeringCase {
    const char* name;
    Vector3 target;
    bool onGround;
};

class SteeringTest : public PhysicsTest, public testing::WithParamInterface<SteeringCase> {};

// v <- v + 0.35 (target - v) each step leaves 0.65^n of the first gap after n steps, on the ground or in the
// air; the vertical part is the ground's or gravity's alone.
TEST_P(SteeringTest, HorizontalGapShrinksByThirtyFivePercentEachStep) {
    const SteeringCase& c = GetParam();
    if (c.onGround) Ground();
    GameObject* runner = Capsule("Runner", {0, c.onGround ? 0.0f : 50.0f, 0});
    runner->AddComponent<VelocityDriver>()->targetVelocity = c.target;
    auto* body = runner->GetComponent<Rigidbody>();

    for (int n = 1; n <= 25; ++n) {
        RunSteps(1);
        Vector3 v = body->velocity();
        float remaining = std::pow(0.65f, static_cast<float>(n));
        EXPECT_NEAR(v.x, c.target.x * (1 - remaining), 1e-3f) << "step " << n;
        EXPECT_NEAR(v.z, c.target.z * (1 - remaining), 1e-3f) << "step " << n;
        float fall = c.onGround ? 0.0f : -9.81f * Step * static_cast<float>(n);
        EXPECT_NEAR(v.y, fall, c.onGround ? 0.05f : 1e-3f) << "step " << n;
    }
    // And it ends up running at the target speed.
    RunSteps(25);
    EXPECT_NEAR(body->velocity().z, c.target.z, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Physics, SteeringTest,
                         testing::Values(SteeringCase{"ForwardOnTheGround", {0, 0, 8}, true},
                                         SteeringCase{"SidewaysAndBackOnTheGround", {3, 0, -5}, true},
                                         SteeringCase{"ForwardInTheAir", {0, 0, 8}, false}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace physics_test
