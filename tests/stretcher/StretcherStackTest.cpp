// The stack on the real stretcher template with real soldiers: put on at the lowest free point, taken from
// the top, knocked off, thrown off, re-seated, and what the trace shows of it.

#include "StackFixture.h"

#include "support/TraceFile.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <set>

namespace game::testing {
namespace {

using platform::GameObject;
using platform::Ref;
using platform::Vector3;

using Taken = std::vector<Ref<GameObject>>;

// Puts real soldiers on the real stretcher, takes, knocks or throws them off, and compares what
// the stack reports with where the soldiers hang. A table of StackCase drives the basic
// operations, StretcherTest covers capacity, angles, order of leaving and the trace, and a table
// of Touch drives the collisions by layer. The list of the stack and the children of its hanging
// points are separate records: a soldier that is taken leaves the list at once but stays on its
// point until the caller moves it. Every test makes the stretcher first, since that runs the frame
// in which its points are captured.
struct StackCase {
    const char* name;
    // Runs on a stretcher carrying soldiers 0, 1 and 2 (soldier 3 lies ready); returns what it took.
    std::function<Taken(Stretcher&, std::vector<Soldier*>&)> act;
    // The order matters, as the vectors are compared element by element: two off the top must read
    // {2, 1}, not {1, 2}.
    std::vector<int> returned;   // soldiers, by number, in the order the operation gave them
    // Only as many points are looked at as are listed here, so four entries check the lowest four
    // of the stack.
    std::vector<int> occupants;  // the soldier on H[0], H[1], ...; -1 for a free point
    std::vector<int> carried;    // the stack's list, by number
};

const Vector3 right{1, 0, 0};

const StackCase stackCases[] = {
    {"three put-ons fill the lowest points in turn", [](Stretcher&, auto&) { return Taken{}; }, {}, {0, 1, 2, -1},
     {0, 1, 2}},
    {"two off the top come highest first and stay on their points",
     [](Stretcher& s, auto&) { return s.GetUpSoldiers(2); }, {2, 1}, {0, 1, 2, -1}, {0}},
    {"taking none changes nothing", [](Stretcher& s, auto&) { return s.GetUpSoldiers(0); }, {}, {0, 1, 2, -1},
     {0, 1, 2}},
    {"taking more than the stack holds takes every rider",
     [](Stretcher& s, auto&) { return s.GetUpSoldiers(5); }, {2, 1, 0}, {0, 1, 2, -1}, {}},
    {"a soldier taken but not yet moved is never given twice",
     [](Stretcher& s, auto&) {
         // The two calls run from left to right, so `first` holds soldier 2 and `second` soldier
         // 1. Soldier 2 still hangs on its point at the second call, which must go by the list and
         // not by the points.
         Taken first = s.GetUpSoldiers(1), second = s.GetUpSoldiers(1);
         first.insert(first.end(), second.begin(), second.end());
         return first;
     },
     {2, 1}, {0, 1, 2, -1}, {0}},
    {"after two are knocked off the next put-on goes to the second point",
     [](Stretcher& s, auto& soldiers) {
         // Takes off soldiers 2 and 1, which frees the second and third points at once. Soldier 3
         // then goes to the lower of the two, giving {0, 3, -1, -1}.
         s.HoldSoldier(2, right);
         s.PutSoldier(*soldiers[3]);
         return Taken{};
     },
     {}, {0, 3, -1, -1}, {0, 3}},
    {"throwing all empties every point", [](Stretcher& s, auto&) {
         s.ThrowAllSoldier(right);
         return Taken{};
     },
     {}, {-1, -1, -1, -1}, {}},
    {"the bottom rider comes out still on its point",
     [](Stretcher& s, auto&) { return Taken{s.GetBottomSoldier()}; }, {0}, {0, 1, 2, -1}, {1, 2}},
    {"re-seating closes the gap the bottom rider left",
     [](Stretcher& s, auto&) {
         GameObject* bottom = s.GetBottomSoldier();
         // The bottom rider has left the list but still hangs on the first point. Detaching it
         // opens the gap that the next call closes by moving soldiers 1 and 2 down one point each.
         bottom->transform()->SetParent(nullptr, true);
         s.ResetSoldiersHangingPoint();
         return Taken{};
     },
     {}, {1, 2, -1, -1}, {1, 2}},
    {"re-seating a stack without a gap moves nobody",
     [](Stretcher& s, auto&) {
         s.ResetSoldiersHangingPoint();
         return Taken{};
     },
     {}, {0, 1, 2, -1}, {0, 1, 2}},
};

class StretcherStack : public StackFixture, public ::testing::WithParamInterface<StackCase> {
protected:
    // The number of `object` among `soldiers`, -1 for none.
    static int NumberOf(const GameObject* object, const std::vector<Soldier*>& soldiers) {
        // Compares addresses, so a null object matches no soldier and gives -1.
        for (size_t i = 0; i < soldiers.size(); ++i)
            if (soldiers[i]->gameObject() == object) return static_cast<int>(i);
        return -1;
    }
};

// Builds the same stack of three for every case, runs the operation and compares the result from
// three sides: what was returned, who hangs on each point and whom the list holds. No frame runs
// after the put-ons, so the operation alone accounts for what is seen.
TEST_P(StretcherStack, OnTheRealTemplates) {
    const StackCase& c = GetParam();
    Ground();
    Stretcher& stretcher = NewStretcher();
    std::vector<Soldier*> soldiers = NewSoldiers(4);
    RunFrames(1);
    for (int i = 0; i < 3; ++i) stretcher.PutSoldier(*soldiers[i]);

    std::vector<int> returned;
    for (const auto& entry : c.act(stretcher, soldiers)) returned.push_back(NumberOf(entry.get(), soldiers));
    std::vector<int> occupants, carried;
    for (size_t i = 0; i < c.occupants.size(); ++i) {
        platform::Transform* point = stretcher.HangingPoints()[i].get();
        // Reads the rider from the tree itself, as the first child of the point, and so shows
        // soldiers that the list has already let go.
        occupants.push_back(point->childCount() ? NumberOf(point->GetChild(0)->gameObject(), soldiers) : -1);
    }
    for (const auto& entry : stretcher.Soldiers()) carried.push_back(NumberOf(entry.get(), soldiers));

    EXPECT_EQ(returned, c.returned);
    EXPECT_EQ(occupants, c.occupants);
    EXPECT_EQ(carried, c.carried);
    EXPECT_EQ(stretcher.IsHaveSoldier(), !c.carried.empty());
}

// Turns the sentence that names a case into a name that GoogleTest accepts, which may hold no
// spaces or punctuation: "three put-ons fill" becomes "three_put_ons_fill". Names in one table
// must still differ after this, as the names of a suite have to be unique.
template <class Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& param) {
    std::string name = param.param.name;
    // The cast is needed because isalnum is undefined for negative values, which a plain char can
    // hold.
    std::replace_if(name.begin(), name.end(), [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(Cases, StretcherStack, ::testing::ValuesIn(stackCases), CaseName<StackCase>);

class StretcherTest : public StackFixture {};

TEST_F(StretcherTest, AFullStackLeavesTheNextSoldierWhereItLies) {
    Stretcher& stretcher = NewStretcher();
    // The capacity is read from the template, so the test keeps working when points are added; one
    // soldier more than that is made.
    const size_t capacity = stretcher.HangingPoints().size();
    ASSERT_GE(capacity, 30u) << "a full stack stands at least thirty high";
    std::vector<Soldier*> soldiers = NewSoldiers(static_cast<int>(capacity) + 1);
    RunFrames(1);
    for (size_t i = 0; i < capacity; ++i) stretcher.PutSoldier(*soldiers[i]);
    Soldier& extra = *soldiers.back();
    // Place and layer are noted before the put-on that has to be refused. No frame runs in
    // between, so the position can be compared exactly afterwards.
    const Vector3 lying = extra.transform()->position();
    const int layer = extra.Pelvis->gameObject()->layer();

    stretcher.PutSoldier(extra);

    EXPECT_EQ(stretcher.Soldiers().size(), capacity);
    EXPECT_EQ(extra.transform()->parent(), nullptr);
    EXPECT_EQ(extra.transform()->position(), lying);
    EXPECT_EQ(extra.Pelvis->gameObject()->layer(), layer);
    // A null point is how a full stack shows that it has no room.
    EXPECT_EQ(stretcher.GetEmptyHangdingPoint(), nullptr);
}

TEST_F(StretcherTest, ARiderLiesAcrossItsPointFixedThereOnTheRiderLayer) {
    Stretcher& stretcher = NewStretcher({0, 0, 0});
    const size_t capacity = stretcher.HangingPoints().size();
    std::vector<Soldier*> soldiers = NewSoldiers(static_cast<int>(capacity));
    RunFrames(1);  // picked before the start-up fix: the stack must hold them all the same
    std::set<int> allowed;
    // Nine angles from 70 to 110 in steps of 5, each also turned by 180, so 250 to 290: 18 values
    // in all.
    for (int a = 70; a <= 110; a += 5) allowed.insert({a, a + 180});
    std::set<int> seen;
    const int riderLayer = platform::LayerMask::NameToLayer("strecherSoldier");
    for (size_t i = 0; i < capacity; ++i) {
        Soldier& soldier = *soldiers[i];
        stretcher.PutSoldier(soldier);
        platform::Transform* point = stretcher.HangingPoints()[i].get();
        EXPECT_EQ(soldier.transform()->parent(), point);
        // Checked right after the put-on: the pelvis is set onto the point at once and does not
        // travel there.
        EXPECT_LT(glm::distance(soldier.Pelvis->position(), point->position()), 1e-5f);
        platform::Rigidbody& pelvis = Required(soldier.PelvisBody());
        EXPECT_TRUE(pelvis.isKinematic());
        EXPECT_TRUE(pelvis.freezeRotation());
        for (auto* body : soldier.gameObject()->GetComponentsInChildren<platform::Rigidbody>(true))
            EXPECT_EQ(body->gameObject()->layer(), riderLayer) << body->name();
        // The yaw of the pelvis across the stretcher, as a whole degree from 0 to 359.
        platform::Vector3 euler = platform::math::EulerAngles(soldier.Pelvis->localRotation());
        EXPECT_NEAR(euler.x, 0, 1e-3f);
        EXPECT_NEAR(euler.z, 0, 1e-3f);
        // Brings the rounded angle into 0..359 whichever way it comes back: -90 becomes 270, and
        // 360 becomes 0.
        int yaw = (static_cast<int>(std::lround(euler.y)) % 360 + 360) % 360;
        EXPECT_TRUE(allowed.count(yaw)) << yaw;
        seen.insert(yaw);
    }
    // Out of 18 possible angles at least 8 must turn up; one angle drawn once for the whole stack
    // would give a single value.
    EXPECT_GE(seen.size(), 8u) << "the angle is drawn anew for every rider";
    // With the frame above this stays below the 3 s of the start-up fix, so it is the stack that
    // holds the riders here.
    RunSeconds(2);
    for (size_t i = 0; i < capacity; ++i)
        EXPECT_LT(glm::distance(soldiers[i]->Pelvis->position(), stretcher.HangingPoints()[i]->position()), 1e-4f)
            << "rider " << i << " stays on its point";
}

// Draws the two numbers from a seed, sets the seed again and lets PutSoldier draw, so the angle
// agrees only if the side is drawn before the angle. A single soldier goes on and off for all 600
// seeds.
TEST_F(StretcherTest, TheCrossAngleDrawsTheSideThenTheAngleAndLiesOneWayUpToFiftyOfAHundred) {
    Stretcher& stretcher = NewStretcher();
    Soldier& soldier = *NewSoldiers(1).front();
    RunFrames(1);
    std::set<int> sides;
    for (uint64_t seed = 1; seed <= 600; ++seed) {
        platform::Random::InitState(seed);
        int side = platform::Random::Range(0, 100);
        int angle = 70 + 5 * platform::Random::Range(0, 9);
        // Side runs from 0 to 99, and 50 still belongs to the first way. With a second draw of 3
        // the angle is 70 + 15 = 85: side 50 gives 85, side 51 gives 265.
        int expected = side <= 50 ? angle : angle + 180;
        platform::Random::InitState(seed);

        stretcher.PutSoldier(soldier);

        platform::Vector3 euler = platform::math::EulerAngles(soldier.Pelvis->localRotation());
        int yaw = (static_cast<int>(std::lround(euler.y)) % 360 + 360) % 360;
        ASSERT_EQ(yaw, expected) << "seed " << seed << ", side " << side;
        sides.insert(side);
        // Taking the soldier off the list is not enough, as it would go on hanging on its point.
        // Detached, it leaves the stack empty for the next seed.
        stretcher.GetUpSoldiers(1).front()->transform()->SetParent(nullptr, true);
    }
    // Only the values 50 and 51 show on which side of the split the border lies, so the seeds must
    // have produced both.
    EXPECT_TRUE(sides.count(50) && sides.count(51)) << "both sides of the split were drawn";
}

TEST_F(StretcherTest, KnockedOffRidersAreFlungTopFirstAlongTheDirectionAndSinkAway) {
    Ground();
    Stretcher& stretcher = NewStretcher();
    std::vector<Soldier*> soldiers = NewSoldiers(3);
    RunFrames(1);
    for (Soldier* soldier : soldiers) stretcher.PutSoldier(*soldier);
    // A reference, not a copy, so it shows the roots as they are after the knock. A rider that
    // comes off becomes a root at the end of the list, which makes the order there the order of
    // leaving.
    auto& roots = engine.world().activeScene().roots();

    stretcher.HoldSoldier(2, right);

    // Keeps the index size() - 2 from wrapping round, as the size is unsigned.
    ASSERT_GE(roots.size(), 2u);
    EXPECT_EQ(roots[roots.size() - 2], soldiers[2]->gameObject()) << "the top rider comes off first";
    EXPECT_EQ(roots.back(), soldiers[1]->gameObject());
    RunFrames(3);
    EXPECT_GT(soldiers[2]->PelvisBody()->velocity().x, 2) << "flung along the runner's right";
    // Being fast along x is not enough: a push at a slant would also pass the check above, so the
    // speed along z may be at most a quarter of it.
    EXPECT_GT(soldiers[2]->PelvisBody()->velocity().x, 4 * std::abs(soldiers[2]->PelvisBody()->velocity().z));
    Ref<GameObject> flung = soldiers[2]->gameObject();
    // Together with the three frames above this is 6.55 s, more than the 4 s at most before
    // sinking and the 2 s of sinking.
    RunSeconds(6.5f);
    EXPECT_FALSE(flung) << "a knocked-off soldier sinks away and is removed";
    EXPECT_EQ(stretcher.Soldiers().size(), 1u);
}

TEST_F(StretcherTest, ThrowingAllFlingsTheTopRiderFirstAndLeavesThemLying) {
    Ground();
    Stretcher& stretcher = NewStretcher();
    std::vector<Soldier*> soldiers = NewSoldiers(3);
    RunFrames(1);
    for (Soldier* soldier : soldiers) stretcher.PutSoldier(*soldier);
    auto& roots = engine.world().activeScene().roots();

    stretcher.ThrowAllSoldier(right);

    ASSERT_GE(roots.size(), 3u);
    EXPECT_EQ(std::vector<GameObject*>(roots.end() - 3, roots.end()),
              (std::vector<GameObject*>{soldiers[2]->gameObject(), soldiers[1]->gameObject(),
                                        soldiers[0]->gameObject()}));
    EXPECT_FALSE(stretcher.IsHaveSoldier());
    // A knocked-off soldier begins to sink after 4 s at the latest. At 5 s a thrown one must still
    // lie on the ground, which the two bounds on its height check.
    RunSeconds(5);
    for (Soldier* soldier : soldiers) {
        float height = soldier->Pelvis->position().y;
        EXPECT_GT(height, 0.02f) << "a thrown soldier lands on the ground";
        EXPECT_LT(height, 0.5f) << "and lies there";
    }
}

// What the soldiers on a swaying stack touch: a free body on `probeLayer` sits inside them, above the
// stretcher's frame, while they ride on the rider layer or, once knocked off, on the fallen one.
struct Touch {
    const char* name;
    const char* riderLayer;
    const char* probeLayer;
    // Whether the probe must be moved by the soldiers, or must stay exactly where it was put.
    bool pushed;
};

const Touch touches[] = {
    {"riders never push their runner nor the pieces and soldiers of the course", "strecherSoldier", "Default", false},
    {"riders never snag on the ground", "strecherSoldier", "ground", false},
    {"riders never snag on a footlog", "strecherSoldier", "footlog", false},
    {"riders pass through a radar box", "strecherSoldier", "panzer", false},
    {"riders pass through a grenade post", "strecherSoldier", "grenade", false},
    {"riders never touch another stack", "strecherSoldier", "strecherSoldier", false},
    {"riders never touch the fallen or a dropped stretcher", "strecherSoldier", "dropSoldier", false},
    {"fallen soldiers lie on the ground", "dropSoldier", "ground", true},
    {"fallen soldiers lie on a footlog", "dropSoldier", "footlog", true},
    {"fallen soldiers pile on each other", "dropSoldier", "dropSoldier", true},
    {"fallen soldiers never hit a runner", "dropSoldier", "Default", false},
};

class RiderContacts : public StackFixture, public ::testing::WithParamInterface<Touch> {};

// Puts a weightless box among the riders, sets the stretcher moving and sees whether the box is
// pushed. Nothing else acts on it, so a movement means that its layer collides with that of the
// soldiers.
TEST_P(RiderContacts, FollowTheCollisionMatrix) {
    const Touch& touch = GetParam();
    Stretcher& stretcher = NewStretcher();
    std::vector<Soldier*> soldiers = NewSoldiers(3);
    RunFrames(1);
    for (Soldier* soldier : soldiers) {
        stretcher.PutSoldier(*soldier);
        // Has to follow PutSoldier, which moves the bodies to the rider layer itself and would
        // undo an earlier change.
        soldier->AlterLayer(touch.riderLayer);
    }
    const Vector3 inside{0, 1.7f, 0};
    GameObject* probe = GameObject::Create("Probe");
    probe->SetLayer(platform::LayerMask::NameToLayer(touch.probeLayer));
    probe->transform()->SetPosition(inside);
    // Centred at height 1.7 and 1 high, the box reaches from 1.2 to 2.2, in among the riders and
    // above the frame of the stretcher.
    probe->AddComponent<platform::BoxCollider>()->SetSize({1.6f, 1, 1.6f});
    auto* body = probe->AddComponent<platform::Rigidbody>();
    // With gravity the box would fall and seem to have been pushed in every case.
    body->SetUseGravity(false);
    stretcher.SetLRMoveSpeed(10);

    RunSeconds(2);

    float moved = glm::distance(probe->transform()->position(), inside);
    if (touch.pushed) {
        EXPECT_GT(moved, 0.05f);
    } else {
        // The speed is checked besides the distance, so that a push in the last frames, which has
        // hardly moved the box yet, fails too.
        EXPECT_LT(glm::length(body->velocity()), 1e-4f);
        EXPECT_LT(moved, 1e-4f);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RiderContacts, ::testing::ValuesIn(touches), CaseName<Touch>);

TEST_F(StretcherTest, TheTraceShowsEveryChangeOfTheStackWithTheCountAfterIt) {
    // Made before the first put-on, so that the trace holds all the changes from an empty stack
    // onwards.
    platform::testing::TraceFile trace;
    Stretcher& stretcher = NewStretcher();
    std::vector<Soldier*> soldiers = NewSoldiers(4);
    RunFrames(1);
    for (Soldier* soldier : soldiers) stretcher.PutSoldier(*soldier);
    stretcher.HoldSoldier(2, right);
    // Knocking off nobody, like the second throw on an empty stack below, changes nothing and must
    // leave no line. Eight calls therefore give six lines: four puts, a hold that leaves 2 and a
    // throw that leaves 0.
    stretcher.HoldSoldier(0, right);
    stretcher.ThrowAllSoldier(right);
    stretcher.ThrowAllSoldier(right);

    std::vector<std::pair<std::string, int>> changes;
    for (const auto& line : trace.Events("stack")) changes.emplace_back(line["args"]["op"], line["args"]["count"]);
    EXPECT_EQ(changes, (std::vector<std::pair<std::string, int>>{
                           {"put", 1}, {"put", 2}, {"put", 3}, {"put", 4}, {"hold", 2}, {"throw", 0}}));
}

}  // namespace
}  // namespace game::testing
