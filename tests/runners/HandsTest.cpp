// Both carriers' hands on the stretcher's handles while they carry it, and free when they celebrate or fall.

#include "RunnerFixture.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace game::testing {
namespace {

class HandsTest : public RunnerFixture {
protected:
    // The farthest any of the four hands is from its handle now.
    static float WorstGrip() {
        Stretcher& stretcher = CarriedStretcher();
        float worst = 0;
        auto grip = [&](platform::Component& carrier, const char* hand, platform::Transform* handle) {
            worst = std::max(worst, glm::distance(Bone(carrier, hand).position(), handle->position()));
        };
        grip(Runner(), "Bip001 L Hand", stretcher.F_L.get());
        grip(Runner(), "Bip001 R Hand", stretcher.F_R.get());
        grip(Bearer(), "Bip001 L Hand", stretcher.B_L.get());
        grip(Bearer(), "Bip001 R Hand", stretcher.B_R.get());
        return worst;
    }

    static float HandWeights(platform::Component& carrier) {
        auto* animator = carrier.gameObject()->GetComponentInChildren<platform::Animator>();
        return animator->GetIKPositionWeight(platform::AvatarIKGoal::LeftHand) +
               animator->GetIKPositionWeight(platform::AvatarIKGoal::RightHand);
    }
};

TEST_F(HandsTest, OverTenSecondsOfRunningSteeringAndJumpingTheHandsStayOnTheHandles) {
    GroundFrom(-20, 300);
    Steps(30);
    EXPECT_LT(WorstGrip(), 0.03f) << "idle";

    TapToStart();
    fingers->Press({0, 1}, FingerStart);
    platform::Vector2 at = FingerStart;
    float worstRunning = 0, worstJumping = 0;
    for (int i = 0; i < 500; ++i) {
        // Drags right and left in turns of a second, with a jump at the fourth second.
        at.x += std::sin(static_cast<float>(i) * step * 3.1416f) * 8;
        fingers->Move({0, 1}, at);
        if (i == 200) Runner().SetStatus(CharactorStatus::JUMP);
        Steps(1);
        float& worst = Runner().charactorStatus == CharactorStatus::JUMP ? worstJumping : worstRunning;
        worst = std::max(worst, WorstGrip());
    }
    EXPECT_LT(worstRunning, 0.03f);
    EXPECT_LT(worstJumping, 0.03f);
    EXPECT_GT(HandWeights(Runner()), 1.99f);
}

TEST_F(HandsTest, InTheVictoryPosesAndInDeathTheHandsAreLeftToTheAnimation) {
    GroundFrom(-20, 300);
    TapToStart();
    Steps(20);
    Runner().Win();
    Steps(2);
    EXPECT_EQ(HandWeights(Runner()), 0);
    EXPECT_EQ(HandWeights(Bearer()), 0);

    TheGame().EnterLevel();
    ClearCourse();
    GroundFrom(-20, 300);
    TapToStart();
    Steps(20);
    Runner().SetDie();
    Steps(2);
    // Limp, the ragdoll moves the bones: the animation, and with it the hands' pull, is off.
    for (auto* carrier : std::vector<platform::Component*>{&Runner(), &Bearer()})
        EXPECT_FALSE(carrier->gameObject()->GetComponentInChildren<platform::Animator>(true)->isActiveAndEnabled());
}

}  // namespace
}  // namespace game::testing
