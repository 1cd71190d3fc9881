// Alive and dead: kinematic bodies that follow the bones, limp bodies that the bones follow, the switch from
// one to the other, the Animator switched off while the body is limp, and the pelvis that the game holds.

#include "RagdollFixture.h"
#include "platform/anim/Animator.h"
#include "platform/physics/Joint.h"
#include "platform/physics/RaycastHit.h"

namespace ragdoll_test {
namespace {

// What a ray straight down from high above `at` hits first.
std::string HitBelow(const Vector3& at) {
    RaycastHit hit;
    if (!Physics::Raycast({at.x, 10, at.z}, {0, -1, 0}, hit, 20)) return "nothing";
    return hit.gameObject()->name();
}

TEST_F(RagdollTest, AliveBodiesAreKinematicAndFollowTheAnimatedBones) {
    Ground();
    RagdollController* ragdoll = Figure({0, 0, 0}, RagdollState::Alive);
    ASSERT_NE(ragdoll, nullptr);
    for (Transform* bone : ragdoll->bones())
        EXPECT_TRUE(bone->GetComponent<Rigidbody>()->isKinematic()) << bone->name();
    Transform* arm = Bone(*ragdoll, "Bip001 L UpperArm");
    // In front of the left shoulder, where the forearm comes when the arm is raised forwards.
    const Vector3 ahead = arm->position() + Vector3(0, 0, 0.45f);
    RunSeconds(0.1f);
    EXPECT_EQ(HitBelow(ahead), "Ground");

    arm->SetLocalRotation(math::Euler({-90, 0, 0}));
    RunSeconds(0.1f);
    EXPECT_EQ(HitBelow(ahead), "Bip001 L Forearm");
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({ahead.x, 10, ahead.z}, {0, -1, 0}, hit, 20));
    EXPECT_NEAR(hit.point.y, arm->position().y + 0.05f, 0.01f) << "the top of the raised forearm";

    // A kinematic body holds its bone up: the figure stands.
    RunSeconds(1);
    EXPECT_NEAR(Bone(*ragdoll, "Bip001 Pelvis")->position().y, 1.0f, 1e-4f);
}

TEST_F(RagdollTest, DeadAfterAliveGoesLimpFromTheCurrentPose) {
    Ground();
    RagdollController* ragdoll = Figure({0, 0, 0}, RagdollState::Alive);
    ASSERT_NE(ragdoll, nullptr);
    Transform* arm = Bone(*ragdoll, "Bip001 L UpperArm");
    Transform* hand = Bone(*ragdoll, "Bip001 L Hand");
    arm->SetLocalRotation(math::Euler({-90, 0, 0}));
    RunSeconds(0.1f);
    const Vector3 raised = hand->position();
    ASSERT_GT(raised.z, 0.5f) << "the arm points forwards";

    ragdoll->SetState(RagdollState::Dead);
    EXPECT_TRUE(ragdoll->isLimp());
    for (Transform* bone : ragdoll->bones())
        EXPECT_FALSE(bone->GetComponent<Rigidbody>()->isKinematic()) << bone->name();
    engine->RunFrame(Frame);
    engine->RunFrame(Frame);
    EXPECT_LT(glm::length(hand->position() - raised), 0.03f)
        << "it starts from the raised arm, not the template's";

    RunSeconds(3);
    EXPECT_LT(hand->position().y, 0.3f) << "the arm fell";
    EXPECT_LT(Bone(*ragdoll, "Bip001 Pelvis")->position().y, 0.35f) << "the figure collapsed";
}

// The soldier template as the game builds it: the ragdoll nested under its model root, beside the bones.
class SoldierRagdoll : public RagdollTest {
protected:
    RagdollController* Soldier(const Vector3& feet) {
        auto* soldier = Resources::Load<GameObject>("Characters/Models/Soldier");
        auto* ragdoll = Resources::Load<GameObject>("Characters/Models/Ragdoll");
        if (!soldier || !ragdoll) return nullptr;
        GameObject* copy = Instantiate(soldier);
        copy->transform()->SetPosition(feet);
        Transform* modelRoot = copy->transform()->Find("Soldier Root");
        if (!modelRoot) return nullptr;
        return Instantiate(ragdoll, modelRoot)->GetComponent<RagdollController>();
    }
};

TEST_F(SoldierRagdoll, TheAnimatorIsOffWhileTheBodyIsLimpAndOnOnceItIsAlive) {
    Ground();
    RagdollController* ragdoll = Soldier({0, 0, 0});
    ASSERT_NE(ragdoll, nullptr);
    auto* animator = ragdoll->transform()->parent()->GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    ASSERT_EQ(ragdoll->bones().size(), 11u) << "the table's bones bind to the soldier's skeleton";

    struct Step {
        RagdollMode mode;
        RagdollState state;
        bool animated;
    };
    const Step steps[] = {
        {RagdollMode::Active, RagdollState::Alive, true}, {RagdollMode::Active, RagdollState::Dead, false},
        {RagdollMode::Active, RagdollState::Alive, true}, {RagdollMode::Active, RagdollState::Dead, false},
        {RagdollMode::Off, RagdollState::Dead, true},     {RagdollMode::Active, RagdollState::Dead, false},
    };
    for (const Step& step : steps) {
        ragdoll->SetMode(step.mode);
        ragdoll->SetState(step.state);
        engine->RunFrame(Frame);
        EXPECT_EQ(animator->enabled(), step.animated)
            << "mode " << static_cast<int>(step.mode) << ", state " << static_cast<int>(step.state);
    }

    // An Animator that the game itself switched off is not switched back on.
    ragdoll->SetState(RagdollState::Alive);
    animator->SetEnabled(false);
    ragdoll->SetState(RagdollState::Dead);
    ragdoll->SetState(RagdollState::Alive);
    EXPECT_FALSE(animator->enabled());
}

TEST_F(SoldierRagdoll, ThePelvisCarriesTheAnchorAndEveryOtherBodyHangsFromTheBoneAbove) {
    RagdollController* ragdoll = Soldier({0, 3, 0});
    ASSERT_NE(ragdoll, nullptr);
    Transform* pelvis = ragdoll->transform()->parent()->Find("Bip001 Pelvis");
    ASSERT_NE(pelvis, nullptr);
    Rigidbody* anchor = pelvis->GetComponent<Rigidbody>();
    ASSERT_NE(anchor, nullptr);
    EXPECT_EQ(ragdoll->BodyOf("Bip001 Pelvis"), anchor);
    EXPECT_EQ(pelvis->GetComponent<Joint>(), nullptr);
    for (Transform* bone : ragdoll->bones()) {
        if (bone == pelvis) continue;
        auto* joint = bone->GetComponent<Joint>();
        ASSERT_NE(joint, nullptr) << bone->name();
        EXPECT_EQ(joint->connectedBody(), bone->parent()->GetComponent<Rigidbody>()) << bone->name();
    }

    // Held by the game, the pelvis stays where it is while the limbs hang limp below it.
    ragdoll->SetState(RagdollState::Dead);
    anchor->SetIsKinematic(true);
    const Vector3 held = pelvis->position();
    Transform* foot = Bone(*ragdoll, "Bip001 L Foot");
    ASSERT_NE(foot, nullptr);
    RunSeconds(2);
    EXPECT_LT(glm::length(pelvis->position() - held), 1e-4f);
    EXPECT_FALSE(ragdoll->BodyOf("Bip001 L Thigh")->isKinematic());
    EXPECT_LT(foot->position().y, held.y - 0.7f) << "the leg hangs down";
}

}  // namespace
}  // namespace ragdoll_test
