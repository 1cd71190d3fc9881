#include "PhysicsFixture.h"
#include "platform/physics/Joint.h"

#include <cmath>
#include <string>
#include <vector>

namespace physics_test {
namespace {

const Vector3 Pivot{0, 5, 0};

class JointTest : public PhysicsTest {
protected:
    // A box held level 2 m from the pivot, as at the end of an arm. It is placed after it was made, as a
    // spawner does, so its body has not caught up with its transform when the joint forms.
    GameObject* ArmBox() {
        GameObject* box = DynamicBox("Arm", {0, 0, 0});
        RunSteps(1);
        box->transform()->SetPosition(Pivot + Vector3(2, 0, 0));
        box->GetComponent<Rigidbody>()->SetAngularDrag(0.5f);
        return box;
    }
    float Reach(const GameObject* go) const { return glm::length(go->transform()->position() - Pivot); }
};

TEST_F(JointTest, HingeToTheWorldSwingsInItsPlaneAtTheSameReach) {
    GameObject* arm = ArmBox();
    auto* hinge = arm->AddComponent<HingeJoint>();
    hinge->SetAnchor({-2, 0, 0});
    hinge->SetAxis({0, 0, 1});

    float lowest = Pivot.y;
    for (int i = 0; i < 100; ++i) {
        RunSteps(1);
        lowest = std::min(lowest, arm->transform()->position().y);
        ASSERT_NEAR(Reach(arm), 2, 0.03f) << "step " << i;
        ASSERT_NEAR(arm->transform()->position().z, 0, 1e-3f) << "step " << i;
    }
    EXPECT_LT(lowest, Pivot.y - 1.9f) << "it swung down through the bottom";
}

TEST_F(JointTest, HingeLimitsStopTheSwing) {
    GameObject* arm = ArmBox();
    auto* hinge = arm->AddComponent<HingeJoint>();
    hinge->useLimits = true;
    hinge->minAngle = -30;
    hinge->maxAngle = 30;
    hinge->SetAnchor({-2, 0, 0});
    hinge->SetAxis({0, 0, 1});

    RunSteps(150);
    EXPECT_NEAR(Reach(arm), 2, 0.03f);
    EXPECT_NEAR(arm->transform()->position().y, Pivot.y - 2 * std::sin(30 * math::Deg2Rad), 0.1f);
}

TEST_F(JointTest, ConeHoldsTheSwingBetweenTwoBodiesAndReformsWhenABodyComesBack) {
    GameObject* shoulder = DynamicBox("Shoulder", Pivot);
    shoulder->GetComponent<Rigidbody>()->SetIsKinematic(true);
    GameObject* arm = ArmBox();
    auto* cone = arm->AddComponent<ConeTwistJoint>();
    cone->SetConnectedBody(shoulder->GetComponent<Rigidbody>());
    cone->SetAnchor({-2, 0, 0});
    cone->SetAxis({-1, 0, 0});
    cone->swingSpan1 = 45;
    cone->swingSpan2 = 45;

    RunSteps(150);
    // Pressed against its cone the joint gives a few centimetres at Bullet's ten solver iterations.
    EXPECT_NEAR(Reach(arm), 2, 0.08f);
    EXPECT_NEAR(arm->transform()->position().y, Pivot.y - 2 * std::sin(45 * math::Deg2Rad), 0.15f);

    // Without the shoulder the arm falls free; with it back, the joint holds again where they are.
    shoulder->SetActive(false);
    RunSteps(10);
    EXPECT_GT(Reach(arm), 2.1f);
    shoulder->SetActive(true);
    float reachNow = Reach(arm);
    RunSteps(50);
    EXPECT_NEAR(Reach(arm), reachNow, 0.1f);
}

TEST_F(JointTest, JointsLeavingInAnyOrderLetGoOfTheirOwnBoxesOnly) {
    // Five pendulums far enough apart never to touch; joints leave from the front, the middle and the end of
    // the world's list, then one comes back.
    std::vector<GameObject*> arms;
    std::vector<HingeJoint*> hinges;
    for (int i = 0; i < 5; ++i) {
        Vector3 pivot = Pivot + Vector3(10.0f * static_cast<float>(i), 0, 0);
        GameObject* arm = DynamicBox("Arm" + std::to_string(i), pivot + Vector3(2, 0, 0));
        auto* hinge = arm->AddComponent<HingeJoint>();
        hinge->SetAnchor({-2, 0, 0});
        hinge->SetAxis({0, 0, 1});
        arms.push_back(arm);
        hinges.push_back(hinge);
    }
    auto reach = [&](int i) {
        return glm::length(arms[i]->transform()->position() - (Pivot + Vector3(10.0f * static_cast<float>(i), 0, 0)));
    };
    RunSteps(5);
    for (int gone : {0, 3, 4}) {
        hinges[gone]->SetEnabled(false);
        RunSteps(5);
    }
    RunSteps(60);
    for (int i = 0; i < 5; ++i) {
        bool held = i == 1 || i == 2;
        if (held)
            EXPECT_NEAR(reach(i), 2, 0.05f) << "pendulum " << i << " was let go";
        else
            EXPECT_GT(reach(i), 2.5f) << "pendulum " << i << " is still held";
    }
    // Back where it fell, the joint holds it by its anchor there; and one more leaves from the list as it is
    // now.
    auto anchor = [&](int i) { return arms[i]->transform()->TransformPoint(hinges[i]->anchor()); };
    Vector3 heldAt = anchor(3);
    hinges[3]->SetEnabled(true);
    hinges[1]->SetEnabled(false);
    RunSteps(40);
    EXPECT_LT(glm::length(anchor(3) - heldAt), 0.1f) << "pendulum 3 was not held again";
    EXPECT_GT(reach(1), 2.5f) << "pendulum 1 is still held";
    EXPECT_NEAR(reach(2), 2, 0.05f);
}

}  // namespace
}  // namespace physics_test
