// Grenade posts and their bombs from the real template: the pick of a landing point, the flight, the
// landing, the explosion and what the blast does to the runner.

#include "CourseFixture.h"

#include "hazards/Bomb.h"
#include "hazards/Grenade.h"
#include "platform/app/Random.h"
#include "platform/physics/Rigidbody.h"
#include "support/TraceFile.h"

#include <cmath>
#include <set>

namespace game::testing {
namespace {

using platform::testing::TraceFile;

class BombTest : public CourseFixture {
protected:
    Grenade& NewPost(const platform::Vector3& at) {
        return Required(Place("Pieces/GrenadePost", at).GetComponent<Grenade>());
    }
    static Bomb& BombOf(Grenade& post) { return Required(post.gameObject()->GetComponentInChildren<Bomb>(true)); }
};

TEST_F(BombTest, AThrowTwentyUnitsAwayTakesASecondAndStartsUpAtTheRiseOfTheTargetPlusTen) {
    Grenade& post = NewPost({60, 0, 60});
    Steps(1);
    Bomb& bomb = BombOf(post);
    platform::GameObject* target = platform::GameObject::Create("Target");
    platform::Vector3 a = bomb.transform()->position();
    target->transform()->SetPosition(a + platform::Vector3{0, -1.5f, 0} +
                                     glm::normalize(platform::Vector3{0, 0, 1}) * std::sqrt(400.0f - 2.25f));
    bomb.SetPointB(target->transform());
    bomb.ThrowBomb();
    EXPECT_NEAR(bomb.flightTime(), 1, 1e-5f);
    EXPECT_NEAR(bomb.launchVelocity().y, -1.5f + 10, 1e-4f);

    // Down below the target's height + 0.5 a little before the second is up; explodes 3 s after that.
    TraceFile trace;
    float flown = 0;
    while (!bomb.hasLanded() && flown < 2) {
        Steps(1);
        flown += step;
    }
    EXPECT_TRUE(bomb.hasLanded());
    EXPECT_LE(flown, 1 + step);
    EXPECT_GT(flown, 0.8f);
    EXPECT_NE(bomb.GetComponent<platform::Rigidbody>(), nullptr);
    platform::Ref<Bomb> watched = &bomb;
    Steps(static_cast<int>(std::lround(3 / step)) - 2);
    EXPECT_TRUE(watched) << "not yet";
    Steps(4);
    EXPECT_FALSE(watched) << "exploded, and the blast handler took the bomb away";
}

TEST_F(BombTest, AThrowAcrossTheCourseWithNoForwardDistancePitchesAlongItsSidewaysArc) {
    Grenade& post = NewPost({60, 0, 60});
    Steps(1);
    Bomb& bomb = BombOf(post);
    platform::GameObject* target = platform::GameObject::Create("Across");
    target->transform()->SetPosition(bomb.transform()->position() + platform::Vector3{-8, -0.6f, 0});
    bomb.SetPointB(target->transform());
    bomb.ThrowBomb();
    Steps(3);
    float risingPitch = bomb.transform()->eulerAngles().x;
    for (int i = 0; i < 200 && !bomb.hasLanded(); ++i) Steps(1);
    EXPECT_TRUE(bomb.hasLanded());
    // Rising the nose points up (a negative pitch), falling it points down; never a division by nothing.
    EXPECT_TRUE(std::isfinite(risingPitch));
    EXPECT_GT(risingPitch, 180) << "up, as a negative angle reads";
    EXPECT_NEAR(bomb.transform()->position().z, target->transform()->position().z, 1e-3f);
}

TEST_F(BombTest, ABlastSixUnitsAwayLeavesTheRunnerAloneButTakesTheBomb) {
    Grenade& post = NewPost({60, 0, 60});
    TapToStart();
    Steps(1);
    Bomb& bomb = BombOf(post);
    platform::Ref<Bomb> watched = &bomb;
    bomb.transform()->SetPosition(Runner().transform()->position() + platform::Vector3{6, 0, 0});
    Runner().IsBombed(bomb.gameObject(), bomb.DropSoldier);
    Steps(1);
    EXPECT_FALSE(watched);
    EXPECT_NE(Runner().charactorStatus, CharactorStatus::DEAD);
    EXPECT_FALSE(CarriedStretcher().isJumping);
}

TEST_F(BombTest, ABlastThrowsTheRunnerAwayAndASecondBlastDuringThatFlightIsIgnored) {
    Grenade& first = NewPost({60, 0, 60});
    Grenade& second = NewPost({-60, 0, 60});
    TapToStart();
    Carry(3);
    Steps(5);
    platform::Vector3 at = Runner().transform()->position();
    Bomb& near = BombOf(first);
    Bomb& alsoNear = BombOf(second);
    near.transform()->SetPosition(at + platform::Vector3{-2, 0, 0});
    alsoNear.transform()->SetPosition(at + platform::Vector3{2, 0, 0});
    platform::Ref<Bomb> keptBomb = &alsoNear;
    platform::LogCapture lines;
    Runner().IsBombed(near.gameObject(), 2);
    EXPECT_NEAR(Body().velocity().x, 8, 1e-3f) << "away from the bomb";
    EXPECT_NEAR(Body().velocity().y, 15, 1e-3f);
    EXPECT_EQ(Carried(), 1u);
    EXPECT_EQ(lines.Count("Grenades exploded ....."), 1u);
    Runner().IsBombed(alsoNear.gameObject(), 2);
    Steps(1);
    EXPECT_EQ(Carried(), 1u);
    EXPECT_TRUE(keptBomb) << "a blast the runner ignores leaves its bomb alone";
}

TEST_F(BombTest, APostThrowsOnceAndOverManyPostsEveryOneOfTheFirstNinePointsIsChosenAndNoLaterOne) {
    std::set<std::string> chosen;
    platform::Random::InitState(5);
    for (int i = 0; i < 80; ++i) {
        platform::Vector3 at{40.0f + 25 * static_cast<float>(i % 8), 0, 40.0f + 25 * static_cast<float>(i / 8)};
        // Three landing points more than the template's nine.
        platform::GameObject& copy = PlaceVariant<Grenade>("Pieces/GrenadePost", at, 0, [](Grenade& draft) {
            platform::Transform& points = Required(draft.transform()->Find("endPoints"));
            for (int extra = 10; extra <= 12; ++extra) {
                platform::GameObject* point = platform::World::Current().CreateObject(
                    "Point " + std::to_string(extra), draft.gameObject()->scene());
                point->transform()->SetParent(&points, false);
            }
        });
        Grenade& post = Required(copy.GetComponent<Grenade>());
        Steps(1);
        post.ThrowGrenade();
        Bomb& bomb = BombOf(post);
        platform::Transform* point = bomb.PointB();
        ASSERT_NE(point, nullptr);
        chosen.insert(point->gameObject()->name());
        post.ThrowGrenade();
        EXPECT_EQ(bomb.PointB(), point) << "a post throws once";
    }
    EXPECT_EQ(chosen.size(), 9u);
    for (const char* later : {"Point 10", "Point 11", "Point 12"}) EXPECT_FALSE(chosen.count(later)) << later;
}

TEST_F(BombTest, APostWithFewerPointsPicksAmongThemAndOneWithNoneThrowsNothing) {
    for (size_t kept : {size_t{2}, size_t{0}}) {
        SCOPED_TRACE(kept);
        platform::GameObject& copy = PlaceVariant<Grenade>("Pieces/GrenadePost", {60, 0, 60}, 0, [&](Grenade& draft) {
            platform::Transform& points = Required(draft.transform()->Find("endPoints"));
            while (points.childCount() > kept) platform::DestroyImmediate(points.GetChild(points.childCount() - 1)->gameObject());
        });
        Grenade& post = Required(copy.GetComponent<Grenade>());
        Steps(1);
        std::set<std::string> chosen;
        for (int i = 0; i < 30 && kept > 0; ++i) {
            post.isThrowCompeled = false;
            post.ThrowGrenade();
            chosen.insert(BombOf(post).PointB()->gameObject()->name());
        }
        EXPECT_EQ(chosen.size(), kept);
        if (kept == 0) {
            post.ThrowGrenade();
            EXPECT_EQ(BombOf(post).PointB(), nullptr);
            EXPECT_TRUE(log.Contains(platform::LogLevel::Warning,
                                     "the grenade post 'GrenadePost' has no bomb or no landing point"));
        }
        platform::DestroyImmediate(&copy);
    }
}

}  // namespace
}  // namespace game::testing
