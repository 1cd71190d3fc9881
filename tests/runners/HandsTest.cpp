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
    float worstIdle = 0;
    for (int i = 0; i < 30; ++i) {
        Steps(1);
        worstIdle = std::max(worstIdle, WorstGrip());
    }
    EXPECT_EQ(Runner().charactorStatus, CharactorStatus::IDLE);
    EXPECT_LT(worstIdle, 0.03f);

    TapToStart();
    fingers->Press({0, 1}, FingerStart);
    platform::Vector2 at = FingerStart;
    float worstRunning = 0, worstJumping = 0;
    int jumpFrames = 0;
    for (int i = 0; i < 500; ++i) {
        // Drags right and left in turns of a second, with a jump at the fourth second.
        at.x += std::sin(static_cast<float>(i) * step * 3.1416f) * 8;
        fingers->Move({0, 1}, at);
        if (i == 200) Runner().SetStatus(CharactorStatus::JUMP);
        Steps(1);
        bool jumping = Runner().charactorStatus == CharactorStatus::JUMP;
        jumpFrames += jumping;
        float& worst = jumping ? worstJumping : worstRunning;
        worst = std::max(worst, WorstGrip());
    }
    EXPECT_GE(jumpFrames, 45) << "the whole arc";
    EXPECT_LT(worstRunning, 0.03f);
    EXPECT_LT(worstJumping, 0.03f);
    EXPECT_GT(HandWeights(Runner()), 1.99f);
    EXPECT_GT(HandWeights(Bearer()), 1.99f);
}

// One IK pass at a time on the runner, its hands pulled to a far point beforehand so that a pass that lets go
// shows: the weight by the animation's "state", the pair by `P_Type`, and an incomplete pair lets go.
TEST_F(HandsTest, EachPassWeighsTheHandsByTheStateAndPutsThemOnThePairOfItsType) {
    GroundFrom(-20, 300);
    Steps(1);
    Stretcher& stretcher = CarriedStretcher();
    IKController& hands = Required(Runner().gameObject()->GetComponentInChildren<IKController>());
    platform::Animator& arms = Required(Runner().gameObject()->GetComponentInChildren<platform::Animator>());
    hands.B_L = stretcher.B_L;
    hands.B_R = stretcher.B_R;
    platform::Transform* front[] = {stretcher.F_L.get(), stretcher.F_R.get()};
    platform::Transform* back[] = {stretcher.B_L.get(), stretcher.B_R.get()};
    using platform::AvatarIKGoal;

    struct Case {
        const char* what;
        int state;
        int32_t type;
        const char* missing;  // the handle taken away for this pass, or none
        float weight;
        platform::Transform** pair;  // where the goals go, when the weight is 1
    };
    const Case cases[] = {
        {"idle", 0, 0, nullptr, 1, front},
        {"run", 1, 0, nullptr, 1, front},
        {"jump", 2, 0, nullptr, 1, front},
        {"victory", 3, 0, nullptr, 0, front},
        {"second victory", 4, 0, nullptr, 0, front},
        {"dead", 5, 0, nullptr, 0, front},
        {"the back pair", 1, 1, nullptr, 1, back},
        {"a type without a pair", 1, 2, nullptr, 0, nullptr},
        {"a front handle missing", 1, 0, "F_R", 0, nullptr},
        {"a back handle missing", 1, 1, "B_L", 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hands.P_Type = c.type;
        platform::Ref<platform::Transform>* taken = nullptr;
        if (c.missing) taken = std::string(c.missing) == "F_R" ? &hands.F_R : &hands.B_L;
        platform::Ref<platform::Transform> kept = taken ? *taken : nullptr;
        if (taken) *taken = nullptr;
        for (AvatarIKGoal goal : {AvatarIKGoal::LeftHand, AvatarIKGoal::RightHand}) {
            arms.SetIKPositionWeight(goal, 1);
            arms.SetIKPosition(goal, {50, 50, 50});
        }
        arms.SetInteger("state", c.state);
        Steps(1);
        EXPECT_EQ(arms.GetIKPositionWeight(AvatarIKGoal::LeftHand), c.weight);
        EXPECT_EQ(arms.GetIKPositionWeight(AvatarIKGoal::RightHand), c.weight);
        if (c.weight > 0) {
            EXPECT_EQ(arms.GetIKPosition(AvatarIKGoal::LeftHand), c.pair[0]->position());
            EXPECT_EQ(arms.GetIKPosition(AvatarIKGoal::RightHand), c.pair[1]->position());
            if (c.pair == front) {  // the back pair is out of the runner's reach
                EXPECT_LT(glm::distance(Bone(Runner(), "Bip001 L Hand").position(), front[0]->position()), 0.03f);
            }
        } else {
            EXPECT_GT(glm::distance(Bone(Runner(), "Bip001 L Hand").position(), front[0]->position()), 0.03f)
                << "the pose, not the handle, places a free hand";
        }
        if (taken) *taken = kept;
    }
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
