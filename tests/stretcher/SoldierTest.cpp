// A soldier of the real template: its random pose at creation, the start-up fix, being flung, sinking away
// once it lies still or after four seconds, being thrown away for good, and being laid onto a bed.

#include "StackFixture.h"

#include "platform/anim/Animator.h"
#include "platform/physics/Collider.h"

#include <set>

namespace game::testing {
namespace {

using platform::GameObject;
using platform::Ref;
using platform::Vector3;

// Copies soldiers of the real template into a headless engine and follows each from its drawn pose
// through fixing, flinging, sinking and being laid on a bed. The tests share the engine, the log
// capture and the seeded generator of StackFixture, and time passes only through frames of 1/60 s,
// so a wait is an exact number of frames. A test that needs something to lie on calls Ground
// first; without it a soldier falls for good. SoldierKnock repeats one timed scenario over a table
// of cases, and Ref handles tell whether a soldier still exists after it may have been removed.
class SoldierTest : public StackFixture {
protected:
    // The row of NewSoldiers would put the one soldier at (-7, 0.3, 6). It is moved before a frame
    // runs, so its first frame already finds it at `at`.
    Soldier& One(const Vector3& at = {0, 0.3f, 0}) {
        Soldier& soldier = *NewSoldiers(1).front();
        soldier.transform()->SetPosition(at);
        return soldier;
    }
};

TEST_F(SoldierTest, EverySoldierLiesInAWholeDegreeOrientationOfItsOwnWithinTheRanges) {
    std::vector<Soldier*> soldiers = NewSoldiers(24);
    std::set<std::vector<int>> poses;
    for (Soldier* soldier : soldiers) {
        // Decomposed, the drawn pitch in [-90, 89] comes back as it was; yaw and roll as angles.
        Vector3 euler = platform::math::EulerAngles(soldier->transform()->localRotation());
        std::vector<int> whole;
        // The angles come back through a quaternion, so each is only close to a whole degree. The
        // rounded value is kept for the range checks below.
        for (int axis = 0; axis < 3; ++axis) {
            whole.push_back(static_cast<int>(std::lround(euler[axis])));
            EXPECT_NEAR(euler[axis], static_cast<float>(whole.back()), 2e-3f) << "axis " << axis;
        }
        // Maps an angle to -180..179, so that a negative pitch or roll that comes back as a large
        // positive angle fits the ranges: 350 gives 530 % 360 = 170, then 170 - 180 = -10.
        auto signedAngle = [](int degrees) { return ((degrees + 180) % 360 + 360) % 360 - 180; };
        int pitch = signedAngle(whole[0]), yaw = (whole[1] % 360 + 360) % 360, roll = signedAngle(whole[2]);
        EXPECT_GE(pitch, -90);
        EXPECT_LE(pitch, 89);
        EXPECT_LE(yaw, 359);
        EXPECT_GE(roll, -90);
        EXPECT_LE(roll, 89);
        // The set drops duplicates, so two soldiers with the same three angles would leave it
        // smaller than the number of soldiers.
        poses.insert({pitch, yaw, roll});
        EXPECT_TRUE(soldier->ragdoll->isLimp() || soldier->ragdoll->state() == platform::RagdollState::Dead);
        EXPECT_EQ(soldier->charactorStatus, CharactorStatus::NONE);
        EXPECT_EQ(soldier->Pelvis->name(), "Bip001 Pelvis");
    }
    EXPECT_EQ(poses.size(), soldiers.size()) << "each soldier draws its own pose";
}

// Replays the generator: the test draws three numbers from a seed, sets the same seed again and
// lets a new soldier draw. The rotations agree only if the soldier draws pitch, yaw and roll
// first, in that order and from the same ranges. The upper bound of Range is left out, so 90 and
// 360 are not drawn.
TEST_F(SoldierTest, ItsOrientationIsDrawnAsPitchFromMinus90To89ThenYawFrom0To359ThenRollFromMinus90To89) {
    for (uint64_t seed = 1; seed <= 200; ++seed) {
        platform::Random::InitState(seed);
        int x = platform::Random::Range(-90, 90);
        int y = platform::Random::Range(0, 360);
        int z = platform::Random::Range(-90, 90);
        // Puts the generator back to where it was before the three draws above; otherwise the
        // soldier would go on with the fourth number.
        platform::Random::InitState(seed);

        Soldier& soldier = *NewSoldiers(1).front();

        platform::Quaternion drawn = platform::math::Euler(
            {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)});
        // A quaternion and its negative are the same rotation, so the absolute value of the dot
        // product is compared with 1.
        ASSERT_NEAR(glm::abs(glm::dot(soldier.transform()->localRotation(), drawn)), 1, 1e-6f)
            << "seed " << seed << ": " << x << ", " << y << ", " << z;
        // Removes the soldier before the next seed, so the 200 of them never share the scene at
        // one spot.
        platform::DestroyImmediate(soldier.gameObject());
    }
}

// The checks stand on both sides of the 3 s mark, which is frame 180: the first after 60 + 114 =
// 174 frames, the second 12 frames later at 186. The flung soldier gets its force at 1 s, well
// before its own fix would fall due.
TEST_F(SoldierTest, ALyingSoldierIsFixedThreeSecondsAfterItsFirstFrameButAFlungOneIsNot) {
    Ground();
    Soldier& lying = One({-2, 0.3f, 0});
    Soldier& flung = One({2, 0.3f, 0});
    RunSeconds(1);
    flung.AddForce({0, 1, 0}, false);
    RunSeconds(1.9f);
    EXPECT_FALSE(lying.pelvis_rigd) << "not recorded before 3 s";
    EXPECT_FALSE(lying.PelvisBody()->isKinematic());
    RunSeconds(0.2f);
    EXPECT_EQ(lying.pelvis_rigd.get(), lying.PelvisBody());
    EXPECT_TRUE(lying.PelvisBody()->isKinematic());
    EXPECT_FALSE(flung.PelvisBody()->isKinematic()) << "a flung soldier is never frozen where it flies";
}

TEST_F(SoldierTest, AFixedSoldiersLimbsLieAsleepUntilTheRunnerTakesThem) {
    Ground();
    // Stands at z = -6, away from the soldiers, whose rows begin at z = 6. The frame that
    // NewStretcher runs comes before they exist, so it does not count towards their 3 s.
    Stretcher& stretcher = NewStretcher({0, 1, -6});
    std::vector<Soldier*> lying = NewSoldiers(20);
    // Gathers the bodies below the soldier except the pelvis. The pelvis is left out because it is
    // held kinematic, while the limbs are the bodies that fall asleep and wake.
    auto limbs = [](Soldier& soldier) {
        std::vector<platform::Rigidbody*> found;
        for (platform::Rigidbody* body : soldier.gameObject()->GetComponentsInChildren<platform::Rigidbody>())
            if (body != soldier.PelvisBody()) found.push_back(body);
        return found;
    };
    // Whatever pose a soldier drew, soon after its pelvis is fixed it lies still.
    RunSeconds(5);
    for (Soldier* soldier : lying) {
        // An empty list would let the loop below pass without having checked a single limb.
        ASSERT_FALSE(limbs(*soldier).empty());
        for (platform::Rigidbody* limb : limbs(*soldier))
            EXPECT_TRUE(limb->IsSleeping()) << limb->gameObject()->name() << " of the soldier at "
                                            << soldier->transform()->position().x << ", "
                                            << soldier->transform()->position().z;
    }
    // On the stretcher its limbs hang from their carried pelvis and sway again.
    lying[0]->isExtricate = true;
    stretcher.PutSoldier(*lying[0]);
    RunSeconds(0.5f);
    for (platform::Rigidbody* limb : limbs(*lying[0])) EXPECT_FALSE(limb->IsSleeping()) << limb->gameObject()->name();
}

TEST_F(SoldierTest, WhateverPoseItDrawsASoldierStartsAndStaysClearOfTheGround) {
    Ground();
    // Each where a level stands it, on the ground and far enough from the others not to touch them.
    std::vector<Soldier*> soldiers;
    auto* original = platform::Resources::Load<platform::GameObject>("Characters/Soldier");
    ASSERT_TRUE(original);
    for (int i = 0; i < 16; ++i) {
        GameObject* spot = GameObject::Create("Spot");
        // A grid of four by four, 4 apart, with every spot at height 0: number 5 stands at x = 4 *
        // 1 - 6 = -2 and z = 4 * 1 = 4.
        spot->transform()->SetPosition({4.0f * static_cast<float>(i % 4) - 6, 0, 4.0f * static_cast<float>(i / 4)});
        soldiers.push_back(&Required(platform::Instantiate(original, spot->transform())->GetComponent<Soldier>()));
    }
    int lifted = 0;
    for (Soldier* soldier : soldiers) {
        // No frame has run yet, so the soldier must already be clear of the ground when
        // Instantiate returns.
        EXPECT_GE(soldier->ragdoll->LowestPoint(), -1e-4f) << "nothing of it starts in the ground";
        // The spot lies at height 0, so a greater height means that the soldier was raised to
        // bring its lowest part out of the ground.
        if (soldier->transform()->position().y > 0) ++lifted;
    }
    EXPECT_GT(lifted, 0) << "some drawn poses reach below where the soldier stands";
    // Lying down, it stays on the ground: no limb is held in it, to be pushed out against its joint at
    // every step.
    RunSeconds(2.9f);
    // The 2.9 s end just before the pelvis is fixed at 3 s, so the bodies are still free to move
    // here. The bound allows them to dip 0.03 into the ground where they rest on it.
    for (Soldier* soldier : soldiers)
        EXPECT_GE(soldier->ragdoll->LowestPoint(), -0.03f) << "at " << soldier->transform()->position().x << ", "
                                                           << soldier->transform()->position().z;
}

TEST_F(SoldierTest, DeadSelectsTheAnimationStateFiveOnce) {
    Soldier& soldier = One();
    soldier.SetStatus(CharactorStatus::DEAD);
    EXPECT_EQ(soldier.animator->GetInteger("state"), 5);
    // Overwrites the 5 by hand so that a second write would show: if SetStatus acted on an
    // unchanged status, the next check would read 5 again.
    soldier.animator->SetInteger("state", 0);
    soldier.SetStatus(CharactorStatus::DEAD);
    EXPECT_EQ(soldier.animator->GetInteger("state"), 0) << "the same status again writes nothing";
    soldier.SetStatus(CharactorStatus::NONE);
    EXPECT_EQ(soldier.animator->GetInteger("state"), 0);
}

// The states of the ragdoll read the other way round from what one may expect: Alive means that
// the body follows the animation, even the one for dying, and Dead means that it hangs limp.
// SetDie changes the ragdoll and leaves the status at DEAD.
TEST_F(SoldierTest, TheDeadAnimationMakesTheBodyFollowStateFiveAndDieLetsItHangLimpAgain) {
    Soldier& soldier = One();
    soldier.SetDeadAnim();
    EXPECT_EQ(soldier.ragdoll->state(), platform::RagdollState::Alive);
    EXPECT_EQ(soldier.charactorStatus, CharactorStatus::DEAD);
    EXPECT_EQ(soldier.animator->GetInteger("state"), 5);
    soldier.SetDie();
    EXPECT_EQ(soldier.ragdoll->state(), platform::RagdollState::Dead);
    EXPECT_EQ(soldier.charactorStatus, CharactorStatus::DEAD);
}

TEST_F(SoldierTest, ALayerChangeMovesEveryBodyOfTheSoldier) {
    Soldier& soldier = One();
    soldier.AlterLayer("dropSoldier");
    auto bodies = soldier.gameObject()->GetComponentsInChildren<platform::Rigidbody>(true);
    // Makes sure that the loop has bodies to look at; over an empty list it would pass without a
    // check.
    ASSERT_GE(bodies.size(), 10u);
    for (auto* body : bodies) EXPECT_EQ(body->gameObject()->layer(), platform::LayerMask::NameToLayer("dropSoldier"));
    // A name without a layer must end in a warning that gives both the soldier and the layer.
    soldier.AlterLayer("no such layer");
    EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, "the soldier '" + soldier.gameObject()->name() +
                                                              "' cannot move to the unknown layer 'no such layer'"));
}

TEST_F(SoldierTest, TheTemplateIsALimpRagdollWhoseEveryColliderIsTaggedSoldier) {
    Soldier& soldier = One();
    EXPECT_EQ(soldier.ragdoll->state(), platform::RagdollState::Dead);
    auto colliders = soldier.gameObject()->GetComponentsInChildren<platform::Collider>(true);
    ASSERT_GE(colliders.size(), 10u);
    for (platform::Collider* collider : colliders) EXPECT_TRUE(collider->CompareTag("soldier")) << collider->name();
}

TEST_F(SoldierTest, AKnockGivesThePelvisAnImpulseOfTwoHundredAlongTheDirection) {
    Ground();
    Stretcher& stretcher = NewStretcher();
    Soldier& soldier = One();
    // Outlasts the fix at 3 s, so the stretcher takes a soldier whose pelvis has already been
    // recorded and fixed.
    RunSeconds(4);
    stretcher.PutSoldier(soldier);
    RunFrames(1);
    const Vector3 direction{0.6f, 0, 0.8f};
    platform::Rigidbody& pelvis = Required(soldier.PelvisBody());

    // The first argument is the number of riders to knock off from the top, here the only one. No
    // frame runs before the velocity is read, so neither gravity nor a contact has changed it.
    stretcher.HoldSoldier(1, direction);

    // A kinematic body does not answer to an impulse, so the knock has to release the pelvis
    // before it pushes.
    EXPECT_FALSE(pelvis.isKinematic());
    EXPECT_TRUE(pelvis.freezeRotation()) << "the stretcher's rotation freeze stays";
    // The direction has length 1 (0.36 + 0.64), so velocity times mass must come to 200 * 0.6 =
    // 120 along x, 0 along y and 200 * 0.8 = 160 along z.
    Vector3 momentum = pelvis.velocity() * pelvis.mass();
    for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(momentum[axis], 200 * direction[axis], 1e-3f) << "axis " << axis;
}

// A knocked-off soldier, and the times at which it began to watch for rest, began to sink and was gone.
struct Knock {
    const char* name;
    float lyingFor;  // seconds it lay before the knock: its pelvis is recorded and fixed 3 s after its first frame
    bool onGround;   // lies still where it is knocked; without a ground it falls and never rests
    float sinksAt;   // seconds after the knock
};

class SoldierKnock : public SoldierTest, public ::testing::WithParamInterface<Knock> {};

// Knocks a soldier off, then runs frame by frame and notes the first time at which it watches for
// rest, sinks and no longer exists. A time that is never reached stays at -1 and fails its check.
TEST_P(SoldierKnock, SinksOnceItLiesStillButNotBeforeOneSecondNorAfterFourAndIsGoneTwoSecondsLater) {
    const Knock& knock = GetParam();
    if (knock.onGround) Ground();
    Soldier& soldier = One({0, knock.onGround ? 0.3f : 20.0f, 0});
    RunSeconds(knock.lyingFor);
    ASSERT_EQ(static_cast<bool>(soldier.pelvis_rigd), knock.lyingFor > 3) << "the start-up fix has run or not";
    // Turns false once the object is destroyed. The plain reference `soldier` cannot tell that and
    // must not be used afterwards.
    Ref<GameObject> object = soldier.gameObject();
    if (knock.onGround) {
        // Wedged where it lies: a knock that moves it nowhere.
        soldier.AddForce({0, 0, 0}, true);
        platform::Rigidbody& pelvis = Required(soldier.PelvisBody());
        // Holds the pelvis in place against gravity and contacts, so it already counts as still
        // when the watch begins.
        pelvis.SetConstraints(platform::RigidbodyConstraints::FreezeAll);
        pelvis.SetVelocity({0, 0, 0});  // one knocked before it settled is still falling into its pose
    } else {
        soldier.AddForce({1, 0, 0}, true);
    }
    const double knocked = platform::Time::time();
    double watching = -1, sinking = -1, gone = -1;
    // At most 540 frames, or 9 s. The slowest case is gone after 4 + 2 = 6 s, so a soldier that is
    // never removed ends the loop instead of hanging the test.
    for (int i = 0; i < 9 * 60 && gone < 0; ++i) {
        engine.RunFrame(frame);
        double now = platform::Time::time() - knocked;
        // Has to come before the lines that read the soldier, which is gone in the frame that
        // destroys its object.
        if (!object) {
            gone = now;
            break;
        }
        if (watching < 0 && soldier.fromStretcheerDrop >= Soldier::Watching) watching = now;
        if (sinking < 0 && soldier.fromStretcheerDrop == Soldier::Sinking) sinking = now;
    }
    // To the frame: the watch begins in the frame that reaches 1 s, a still soldier sinks in the next one.
    EXPECT_NEAR(watching, 1, frame / 4);
    // A quarter of a frame is about 0.004 s, so one frame too early or too late, about 0.017 s,
    // fails. A still soldier has to sink in frame 61 after the knock and a falling one in frame
    // 240.
    EXPECT_NEAR(sinking, knock.sinksAt, frame / 4);
    EXPECT_NEAR(gone - sinking, 2, frame / 4);
}

INSTANTIATE_TEST_SUITE_P(Cases, SoldierKnock,
                         ::testing::Values(Knock{"LyingStill", 4, true, 1 + StackFixture::frame},
                                           Knock{"LyingStillBeforeItsPelvisIsFixed", 0.5f, true, 1 + StackFixture::frame},
                                           Knock{"Falling", 4, false, 4},
                                           Knock{"FallingBeforeItsPelvisIsFixed", 0.5f, false, 4}),
                         [](const ::testing::TestParamInfo<Knock>& param) { return std::string(param.param.name); });

TEST_F(SoldierTest, ASoldierThrownOffAtTheEndIsNeverDestroyed) {
    Ground();
    Soldier& soldier = One({0, 1.5f, 0});
    RunFrames(1);
    // With false as the second argument the soldier is thrown for good: it ends in Resting instead
    // of sinking.
    soldier.AddForce({1, 0, 0}, false);
    Ref<GameObject> object = soldier.gameObject();
    // Longer than the 6 s after which even the slowest knocked-off soldier is gone.
    RunSeconds(9);
    ASSERT_TRUE(object);
    EXPECT_EQ(soldier.fromStretcheerDrop, Soldier::Resting);
    EXPECT_EQ(soldier.gameObject()->layer(), 0) << "the soldier's root has no body of its own";
    EXPECT_EQ(soldier.Pelvis->gameObject()->layer(), platform::LayerMask::NameToLayer("dropSoldier"));
}

TEST_F(SoldierTest, OnABedThePelvisArrivesInExactlyHalfASecondAndOnlyThenTheSoldierGoesLimp) {
    Ground();
    Stretcher& stretcher = NewStretcher();
    Soldier& soldier = One();
    RunFrames(1);
    stretcher.PutSoldier(soldier);
    stretcher.GetUpSoldiers(1);
    // GetUpSoldiers takes the soldier off the list but leaves it a child of its hanging point, so
    // the test detaches it, keeping its place in the world.
    soldier.transform()->SetParent(nullptr, true);
    soldier.SetDeadAnim();
    const Vector3 target{3, 1.2f, 2};

    soldier.MoveToBed(target);

    // Half a second is 30 frames. Comparing `arrived` with i == 30 in each of them fails on an
    // early arrival as well as on a late one.
    for (int i = 1; i <= 30; ++i) {
        engine.RunFrame(frame);
        bool arrived = glm::distance(soldier.Pelvis->position(), target) < 1e-5f;
        EXPECT_EQ(arrived, i == 30) << "frame " << i;
        if (i < 30) {
            EXPECT_EQ(soldier.ragdoll->state(), platform::RagdollState::Alive) << "frame " << i;
            EXPECT_TRUE(soldier.PelvisBody()->isKinematic()) << "frame " << i;
        }
    }
    EXPECT_EQ(soldier.ragdoll->state(), platform::RagdollState::Dead);
    EXPECT_FALSE(soldier.PelvisBody()->isKinematic());
    RunSeconds(3);
    EXPECT_LT(soldier.Pelvis->position().y, 0.5f) << "it flops down once limp";
    EXPECT_TRUE(soldier.gameObject()->IsAlive());
}

// A bare object gets the component without ragdoll, pelvis or bones. It must warn about what it
// lacks, and the calls below must then do without those parts.
TEST_F(SoldierTest, ASoldierWithoutItsBonesSaysSoAndComesToNoHarm) {
    GameObject* dummy = GameObject::Create("Dummy");
    Ref<GameObject> handle = dummy;
    auto* soldier = dummy->AddComponent<Soldier>();
    EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, "the soldier 'Dummy' has no ragdoll"));
    EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, "the soldier 'Dummy' has no 'Bip001 Pelvis'"));
    soldier->AddForce({1, 0, 0}, true);
    soldier->MoveToBed({0, 1, 0});
    soldier->SetDeadAnim();
    // Without a pelvis there is no rest to detect, so the test allows for the longest course, 4 s
    // until it sinks and 2 s more, with 1 s to spare.
    RunSeconds(7);
    EXPECT_FALSE(handle) << "it still sinks away on time";
}

}  // namespace
}  // namespace game::testing
