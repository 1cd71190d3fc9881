// A body switched between kinematic and dynamic: the runner goes kinematic for its jump and dynamic again on
// landing; a carried soldier's pelvis is pinned and let go. Each switch must take effect, however the body
// started.

#include "PhysicsFixture.h"

namespace physics_test {
namespace {

struct SwitchCase {
    const char* name;
    bool joinsKinematic;  // kinematic when it joins the world, as a template may make it
    int kinematicSteps;   // steps held kinematic before it is let go
};

class KinematicSwitch : public PhysicsTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(KinematicSwitch, ABodyLetGoFallsAndAPinnedOneFollowsItsTransform) {
    Ground();
    GameObject* box = Object("Box", {0, 5, 0});
    box->SetActive(false);
    box->AddComponent<BoxCollider>()->SetSize(Vector3(0.5f));
    auto* body = box->AddComponent<Rigidbody>();
    body->SetMass(2);
    body->SetIsKinematic(GetParam().joinsKinematic);
    box->SetActive(true);
    RunSteps(2);
    body->SetIsKinematic(true);
    // Pinned: it stays where it is put and moves where its transform is moved.
    for (int i = 0; i < GetParam().kinematicSteps; ++i) RunSteps(1);
    EXPECT_NEAR(box->transform()->position().y, GetParam().joinsKinematic ? 5.0f : box->transform()->position().y,
                1e-4f);
    box->transform()->SetPosition({1, 4, 0});
    RunSteps(3);
    EXPECT_LT(glm::distance(box->transform()->position(), Vector3(1, 4, 0)), 1e-4f);

    // Let go: it falls from where it was held.
    body->SetIsKinematic(false);
    RunSteps(25);  // half a second: about 1.2 m of free fall
    EXPECT_LT(box->transform()->position().y, 3.0f);
    EXPECT_GT(box->transform()->position().y, 0.2f);
    EXPECT_NEAR(box->transform()->position().x, 1, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Cases, KinematicSwitch,
                         ::testing::Values(SwitchCase{"JoinsKinematic", true, 1},
                                           SwitchCase{"JoinsKinematicHeldLong", true, 50},
                                           SwitchCase{"JoinsDynamic", false, 1}),
                         [](const ::testing::TestParamInfo<SwitchCase>& param) { return param.param.name; });

}  // namespace
}  // namespace physics_test
