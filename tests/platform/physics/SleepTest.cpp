// Sleeping and waking: bodies that touch sleep and wake together, a sleeping body costs its neighbours
// nothing until something reaches it, and contacts at rest go on without new events.

#include "PhysicsFixture.h"
#include "platform/physics/Joint.h"

#include <algorithm>

namespace physics_test {
namespace {

using Heard = std::vector<std::string>;

// Most tests here settle their bodies to sleep before disturbing them with a landing, a moved
// platform, a joint, a destroyed support or a plain wake call. They then step the engine a little
// at a time and read sleep flags, positions and the contact log. The helpers build piles, count
// waking bodies and wait for sleep; a test goes on only if that wait succeeds, since a wake proves
// nothing about a body that was already awake. The parameterised test at the end reuses them to
// compare a box woken in place with one sent away.
class SleepTest : public PhysicsTest {
protected:
    // Three boxes of 0.5 m stacked on the ground at x.
    std::vector<Rigidbody*> Pile(const std::string& name, float x) {
        std::vector<Rigidbody*> pile;
        for (int level = 0; level < 3; ++level) {
            // Centres come out at 0.25, 0.75 and 1.25, so each box starts in touch with the one
            // below and has no drop to settle from. Index 0 is the bottom box and back() the top
            // one; the tests rely on that order.
            float y = 0.25f + 0.5f * static_cast<float>(level);
            GameObject* box = DynamicBox(name + " " + std::to_string(level), {x, y, 0});
            pile.push_back(box->GetComponent<Rigidbody>());
        }
        return pile;
    }
    // Reads through each pointer, so a list that still holds a destroyed body must not be passed
    // in.
    static int AwakeIn(const std::vector<Rigidbody*>& bodies) {
        return static_cast<int>(
            std::count_if(bodies.begin(), bodies.end(), [](Rigidbody* b) { return !b->IsSleeping(); }));
    }
    // Holds only when the bodies are asleep at the same moment; one that dozes off and is woken
    // again by a neighbour does not count.
    bool SettleAsleep(const std::vector<Rigidbody*>& bodies) {
        return RunUntil([&] { return AwakeIn(bodies) == 0; }, 400);
    }
    // Two piles on the ground, at x 0 and 3, left to fall asleep; false if they never do.
    bool TwoSleepingPiles(const std::string& first, const std::string& second, std::vector<Rigidbody*>& atZero,
                          std::vector<Rigidbody*>& atThree) {
        Ground();
        atZero = Pile(first, 0);
        // The boxes are half a metre wide, which leaves clear air from x 0.25 to 2.75: the piles
        // share nothing but the ground.
        atThree = Pile(second, 3);
        std::vector<Rigidbody*> all = atZero;
        all.insert(all.end(), atThree.begin(), atThree.end());
        return SettleAsleep(all);
    }
};

TEST_F(SleepTest, APileWakesAsAWholeInOneStepAndAPileApartSleepsOn) {
    std::vector<Rigidbody*> hit, apart;
    ASSERT_TRUE(TwoSleepingPiles("Hit", "Apart", hit, apart));
    // Taken after settling, so that small shifts on the way to sleep are not mistaken for the
    // landing.
    Vector3 restingTop = hit.back()->transform()->position();

    DynamicBox("Falling", {0, 3, 0});
    int woken = 0;
    // Stops at the first step that finds a box of the pile awake, so the count belongs to that
    // step alone. A wake that climbed down one box per step would give 1 here, and a box that
    // never landed 0.
    for (int step = 0; step < 100 && woken == 0; ++step) {
        RunSteps(1);
        woken = AwakeIn(hit);
    }
    EXPECT_EQ(woken, 3) << "the top box wakes the boxes it stands on in the same step";
    RunSteps(30);
    EXPECT_GT(glm::length(hit.back()->transform()->position() - restingTop), 1e-3f) << "the landing moved it";
    // Both piles lie on the same ground, so a wake passed on through it would show here.
    EXPECT_EQ(AwakeIn(apart), 0);
}

TEST_F(SleepTest, AKinematicBodyStandingStillLetsWhatLiesOnItSleepAndWakesItOnceItMoves) {
    // Its top is at -0.5 + 0.5 = 0, the height Pile builds on.
    GameObject* platform = StaticBox("Platform", {0, -0.5f, 0}, {6, 1, 6});
    auto* carrier = platform->AddComponent<Rigidbody>();
    carrier->SetIsKinematic(true);
    std::vector<Rigidbody*> pile = Pile("Load", 0);
    auto* log = pile.front()->gameObject()->AddComponent<ContactLog>();
    ASSERT_TRUE(SettleAsleep(pile)) << "a kinematic body that never moves keeps nothing awake";
    RunSteps(50);
    EXPECT_EQ(AwakeIn(pile), 0);

    platform->transform()->Translate({0, 0.05f, 0});
    RunSteps(2);
    EXPECT_EQ(AwakeIn(pile), 3) << "a moving one wakes what it pushes";
    // A contact dropped during sleep and found afresh on waking would be heard twice.
    EXPECT_EQ(std::count(log->heard.begin(), log->heard.end(), "hit Platform"), 1)
        << "the bottom box touched the platform all along";
}

TEST_F(SleepTest, AKinematicBodyStandingStillStaysInAZoneUntilTheZoneMovesOff) {
    GameObject* zone = TriggerBox("Zone", {0, 1, 0}, {2, 2, 2});
    // One centimetre inside the zone's side.
    GameObject* lift = StaticBox("Lift", {1.24f, 1, 0}, {0.5f, 0.5f, 0.5f});
    lift->AddComponent<Rigidbody>()->SetIsKinematic(true);
    auto* log = lift->AddComponent<ContactLog>();
    RunSteps(50);
    EXPECT_EQ(log->heard, (Heard{"enter Zone"}));

    // Two and a half centimetres off: their boxes with the contact margins still overlap, so the pair stays.
    zone->transform()->Translate({-0.035f, 0, 0});
    RunSteps(2);
    // The zone's side is now at x 0.965 and the lift's at 0.99. With the pair still kept, the exit
    // has to come from testing the shapes again, although the lift itself has not moved.
    EXPECT_EQ(log->heard, (Heard{"enter Zone", "exit Zone"})) << "the zone moved off the lift";
}

TEST_F(SleepTest, AJointWakesTheBodyAtItsOtherEndInTheSameStep) {
    Ground();
    GameObject* left = DynamicBox("Left", {0, 0.25f, 0});
    // There is 1.5 m of air between the boxes, so the wake can reach the right one through the
    // joint but not by touch.
    GameObject* right = DynamicBox("Right", {2, 0.25f, 0});
    auto* hinge = right->AddComponent<HingeJoint>();
    hinge->SetConnectedBody(left->GetComponent<Rigidbody>());
    // Relative to the right box, this puts the hinge at x 1, midway between the two.
    hinge->SetAnchor({-1, 0, 0});
    hinge->SetAxis({0, 0, 1});
    std::vector<Rigidbody*> pair = {left->GetComponent<Rigidbody>(), right->GetComponent<Rigidbody>()};
    ASSERT_TRUE(SettleAsleep(pair));

    pair[0]->SetVelocity({0, 3, 0});
    RunSteps(1);
    EXPECT_EQ(AwakeIn(pair), 2);
}

TEST_F(SleepTest, AKinematicBodyWakesASleepingBodyItPushesAndCarriesItAlong) {
    Ground();
    GameObject* crate = DynamicBox("Crate", {0, 0.25f, 3});
    auto* crateBody = crate->GetComponent<Rigidbody>();
    ASSERT_TRUE(SettleAsleep({crateBody}));
    // The plough's front starts at z 0.25 and the crate's back is at 2.75; at 0.05 a step they
    // meet after about 50 of the 100 steps.
    GameObject* plough = StaticBox("Plough", {0, 0.5f, 0}, {2, 1, 0.5f});
    plough->AddComponent<Rigidbody>()->SetIsKinematic(true);
    plough->AddComponent<Script>()->fixedUpdate = [](Script& s) { s.transform()->Translate({0, 0, 0.05f}); };

    RunSteps(100);

    EXPECT_NEAR(plough->transform()->position().z, 5, 1e-3f);
    // The plough's front ends at 5 + 0.25 = 5.25, so a crate pushed ahead has its centre near 5.5,
    // while one passed through would be left near 3.
    EXPECT_GT(crate->transform()->position().z, 5.2f) << "pushed ahead, not passed through";
}

TEST_F(SleepTest, ABoxWokenByALoadIsHeldUpByTheGroundFromItsFirstStep) {
    Ground();
    GameObject* under = DynamicBox("Under", {0, 0.25f, 0});
    GameObject* load = DynamicBox("Load", {5, 0.25f, 0}, 0.5f, 20);
    std::vector<Rigidbody*> bodies = {under->GetComponent<Rigidbody>(), load->GetComponent<Rigidbody>()};
    ASSERT_TRUE(SettleAsleep(bodies));
    float restY = under->transform()->position().y;

    // Set down on it, a little into it, as a spawner might: it wakes in the step that finds the contact.
    load->transform()->SetPosition({0, 0.73f, 0});
    float lowest = restY;
    bool woke = false;
    for (int step = 0; step < 30; ++step) {
        // Checked after every step, because a dip that is pushed out again, or a box that falls
        // back asleep, would be missed at the end. The load starts 2 cm deep in the box (0.48
        // against 0.5), yet the box may sink by less than 2 mm.
        RunSteps(1);
        woke = woke || !bodies[0]->IsSleeping();
        lowest = std::min(lowest, under->transform()->position().y);
    }
    EXPECT_TRUE(woke);
    EXPECT_GT(lowest, restY - 2e-3f) << "not pressed into the ground";
    EXPECT_NEAR(load->transform()->position().y, 0.75f, 0.01f) << "the load rests on it";
}

TEST_F(SleepTest, ABoxTakenAwayAtOnceWakesWhatLayOnItAndOnePutInItsPlaceHoldsItUpFromTheFirstStep) {
    std::vector<Rigidbody*> kept, swapped;
    ASSERT_TRUE(TwoSleepingPiles("Kept", "Swapped", kept, swapped));
    float keptTop = kept.back()->transform()->position().y;
    float swappedTop = swapped.back()->transform()->position().y;

    // Both bottom boxes go at once, as a level's objects do; one gets a new box in its place at once.
    DestroyImmediate(kept[0]->gameObject());
    DestroyImmediate(swapped[0]->gameObject());
    // No step has run since the removal, so the waking must happen within the destruction itself.
    // From here on index 0 of both lists points to a destroyed body and must not be used.
    EXPECT_FALSE(kept[1]->IsSleeping()) << "awake as soon as what held it up is gone";
    EXPECT_FALSE(swapped[1]->IsSleeping());
    DynamicBox("New bottom", {3, 0.25f, 0});
    float lowest = swappedTop;
    for (int step = 0; step < 40; ++step) {
        RunSteps(1);
        lowest = std::min(lowest, swapped.back()->transform()->position().y);
    }
    EXPECT_GT(lowest, swappedTop - 0.01f) << "the new box holds the pile up from its first step";
    // With its bottom box gone, the pile comes down by one box height.
    EXPECT_NEAR(kept.back()->transform()->position().y, keptTop - 0.5f, 0.02f) << "the other pile fell";
}

struct RestCase {
    const char* name;
    bool moveOut;   // the woken box is sent out of the zone
    int zoneExits;  // heard by the box once it is awake
};

class RestingContactTest : public SleepTest, public testing::WithParamInterface<RestCase> {};

TEST_P(RestingContactTest, ContactsAtRestGoOnWhenTheBodyWakesAndEndOnlyWhenItLeaves) {
    const RestCase& c = GetParam();
    Ground();
    TriggerBox("Zone", {0, 1, 0}, {2, 2, 2});
    GameObject* box = DynamicBox("Box", {0, 0.25f, 0});
    auto* log = box->AddComponent<ContactLog>();
    GameObject* neighbour = DynamicBox("Neighbour", {3, 0.25f, 0});
    auto* neighbourLog = neighbour->AddComponent<ContactLog>();
    std::vector<Rigidbody*> bodies = {box->GetComponent<Rigidbody>(), neighbour->GetComponent<Rigidbody>()};
    ASSERT_TRUE(SettleAsleep(bodies));
    // More steps while asleep, to show that sleep itself brings neither an exit nor a repeated
    // event.
    RunSteps(50);
    auto heard = [&](const std::string& what) {
        return std::count(log->heard.begin(), log->heard.end(), what);
    };
    ASSERT_EQ(heard("hit Ground"), 1);
    ASSERT_EQ(heard("enter Zone"), 1);
    ASSERT_EQ(heard("exit Zone"), 0) << "asleep in the zone, it stays in";

    bodies[0]->WakeUp();
    if (c.moveOut) box->transform()->SetPosition({0, 0.25f, 10});
    RunSteps(50);

    EXPECT_EQ(heard("enter Zone"), 1);
    EXPECT_EQ(heard("exit Zone"), c.zoneExits);
    if (!c.moveOut) {
        EXPECT_EQ(heard("hit Ground"), 1) << "awake, it still rests where it was";
    }
    EXPECT_EQ(neighbourLog->heard, (Heard{"hit Ground"})) << "the neighbour slept through it";
}

// GoogleTest builds the test names from these, so they must be unique and hold only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Physics, RestingContactTest,
                         testing::Values(RestCase{"WokenInPlace", false, 0},
                                         RestCase{"WokenAndSentOut", true, 1}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace physics_test
