// The ragdoll's bodies leave the world when the controller is disabled, its object is deactivated or its
// mode is Off, and come back where the bones are when that is undone.

#include "RagdollFixture.h"
#include "platform/physics/RaycastHit.h"

#include <cmath>
#include <functional>

namespace ragdoll_test {
namespace {

struct Switch {
    const char* name;
    std::function<void(RagdollController&, bool on)> set;
};

class RagdollWorld : public RagdollTest, public ::testing::WithParamInterface<Switch> {
protected:
    // The collider a ray straight down onto `at` meets first.
    static std::string HitAt(const Vector3& at) {
        RaycastHit hit;
        if (!Physics::Raycast({at.x, 10, at.z}, {0, -1, 0}, hit, 20)) return "nothing";
        return hit.gameObject()->name();
    }
};

TEST_P(RagdollWorld, TakesTheBodiesOutAndBringsThemBackWhereTheBonesAre) {
    Ground();
    RagdollController* ragdoll = Figure({0, 0, 0}, RagdollState::Alive);
    ASSERT_NE(ragdoll, nullptr);
    Transform* figure = ragdoll->transform()->root();
    const Vector3 head = Bone(*ragdoll, "Bip001 Head")->position();
    RunSeconds(0.1f);
    ASSERT_EQ(HitAt(head), "Bip001 Head");
    ASSERT_EQ(PhysicsWorld::Current().counts().bodies, 11u);

    GetParam().set(*ragdoll, false);
    EXPECT_FALSE(ragdoll->isSimulated());
    engine->RunFrame(Frame);
    EXPECT_EQ(HitAt(head), "Ground") << "rays pass where the head was";
    EXPECT_EQ(PhysicsWorld::Current().counts().bodies, 0u);

    // Moved while out of the world, the figure comes back where it is now.
    figure->SetPosition({3, 0, 0});
    engine->RunFrame(Frame);
    GetParam().set(*ragdoll, true);
    EXPECT_TRUE(ragdoll->isSimulated());
    engine->RunFrame(Frame);
    EXPECT_EQ(HitAt(head + Vector3(3, 0, 0)), "Bip001 Head");
    EXPECT_EQ(HitAt(head), "Ground");
    EXPECT_EQ(PhysicsWorld::Current().counts().bodies, 11u);
    for (Transform* bone : ragdoll->bones())
        EXPECT_TRUE(bone->GetComponent<Rigidbody>()->isKinematic()) << bone->name();
}

INSTANTIATE_TEST_SUITE_P(
    Ways, RagdollWorld,
    ::testing::Values(
        Switch{"DisablingTheController", [](RagdollController& r, bool on) { r.SetEnabled(on); }},
        Switch{"DeactivatingItsObject", [](RagdollController& r, bool on) { r.gameObject()->SetActive(on); }},
        Switch{"ModeOff", [](RagdollController& r,
                             bool on) { r.SetMode(on ? RagdollMode::Active : RagdollMode::Off); }}),
    [](const ::testing::TestParamInfo<Switch>& each) { return std::string(each.param.name); });

// The knee's bend about its hinge, in degrees.
float KneeBend(const Transform& calf) {
    Quaternion q = calf.localRotation();
    return 2 * std::atan2(q.x, q.w) * math::Rad2Deg;
}

TEST_F(RagdollTest, ALimpBodyBroughtBackHangsFromWhereItsBonesAreWithItsJointsAsTheTemplateMadeThem) {
    Ground();
    RagdollController* ragdoll = Figure({0, 4, 0}, RagdollState::Dead);
    ASSERT_NE(ragdoll, nullptr);
    std::vector<Link> links = Links(*ragdoll);
    Transform* pelvis = Bone(*ragdoll, "Bip001 Pelvis");
    Transform* calf = Bone(*ragdoll, "Bip001 L Calf");
    RunSeconds(0.3f);
    ragdoll->gameObject()->SetActive(false);
    const Vector3 heldAt = pelvis->position();
    RunSeconds(0.5f);
    EXPECT_EQ(pelvis->position(), heldAt) << "out of the world the bones stay as they were";

    // Brought back higher up with the knee bent far: the joints form against the resting pose, so the
    // knee's limits still let the lower leg hang straight.
    calf->SetLocalRotation(math::Euler({100, 0, 0}));
    ragdoll->transform()->root()->SetPosition(ragdoll->transform()->root()->position() + Vector3(0, 2, 0));
    ragdoll->gameObject()->SetActive(true);
    ragdoll->BodyOf("Bip001 Pelvis")->SetIsKinematic(true);
    engine->RunFrame(Frame);
    EXPECT_GT(KneeBend(*calf), 90) << "it starts as the bones are";
    RunSeconds(2);
    EXPECT_NEAR(pelvis->position().y, heldAt.y + 2, 1e-3f);
    EXPECT_LT(std::abs(KneeBend(*calf)), 20) << "the lower leg hangs straight";

    ragdoll->BodyOf("Bip001 Pelvis")->SetIsKinematic(false);
    float worstStretch = 0;
    for (int frame = 0; frame < 4 * 60; ++frame) {
        engine->RunFrame(Frame);
        for (const Link& link : links)
            worstStretch = std::max(
                worstStretch, glm::length(link.bone->position() - link.parent->position()) - link.length);
    }
    EXPECT_LT(pelvis->position().y, 0.35f) << "let go, it falls";
    EXPECT_LT(worstStretch, 3e-3f);
}

}  // namespace
}  // namespace ragdoll_test
