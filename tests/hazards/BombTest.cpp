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

TEST_F(BombTest, AThrowWithNoForwardDistancePitchesByWhatMovementItHasAndStillLands) {
    struct Case {
        const char* name;
        platform::Vector3 offset;  // of the landing point from the bomb
        float pitch;               // after three steps, as the Euler angle reads it (-x as 360 - x)
    };
    // Across: 8 in 0.4 s, rising at 2.5 - 20 t, so atan(1.3 / 20) up after three steps.
    for (Case c : {Case{"across the course", {-8, -0.6f, 0}, 360 - 3.8f},
                   Case{"straight down", {0, -1.7f, 0}, 90},
                   Case{"on the launch point", {0, 0, 0}, 0}}) {
        SCOPED_TRACE(c.name);
        Grenade& post = NewPost({60, 0, 60});
        Steps(1);
        Bomb& bomb = BombOf(post);
        platform::GameObject* target = platform::GameObject::Create("Target");
        target->transform()->SetPosition(bomb.transform()->position() + c.offset);
        bomb.SetPointB(target->transform());
        bomb.ThrowBomb();
        Steps(3);
        // Across, the nose points up its sideways arc; straight down it points down; a throw that goes
        // nowhere lands at once, nose level. Never a division by nothing.
        float pitch = bomb.transform()->eulerAngles().x;
        EXPECT_TRUE(std::isfinite(pitch));
        EXPECT_TRUE(std::isfinite(bomb.launchVelocity().y));
        EXPECT_NEAR(pitch, c.pitch, 0.5f);
        for (int i = 0; i < 200 && !bomb.hasLanded(); ++i) Steps(1);
        EXPECT_TRUE(bomb.hasLanded());
        platform::Vector3 at = bomb.transform()->position(), b = target->transform()->position();
        EXPECT_NEAR(at.z, b.z, 1e-3f);
        EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y));
        platform::DestroyImmediate(post.gameObject());
    }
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

TEST_F(BombTest, ABombLandsAtTheFirstStepBelowItsPointPlusHalfAndExplodesThreeSecondsLaterWithItsEffects) {
    // Each of the template's nine landing points, thrown at from a post of its own.
    for (size_t k = 0; k < 9; ++k) {
        SCOPED_TRACE(k);
        Grenade& post = NewPost({5, 0, 80.0f + 15 * static_cast<float>(k)});  // its points on the ground
        Steps(1);
        Bomb& bomb = BombOf(post);
        platform::Transform& point = Required(Required(post.transform()->Find("endPoints")).GetChild(k));
        bomb.SetPointB(&point);
        bomb.ThrowBomb();
        float ground = point.position().y + 0.5f;
        // Heights at the end of the last two frames before the landing: the landing comes in the step after
        // the bomb first went below, and not while it was above.
        float lastY = bomb.transform()->position().y, beforeLastY = lastY;
        int steps = 0;
        while (!bomb.hasLanded() && steps < 200) {
            beforeLastY = lastY;
            lastY = bomb.transform()->position().y;
            Steps(1);
            ++steps;
        }
        ASSERT_TRUE(bomb.hasLanded());
        EXPECT_LT(lastY, ground);
        EXPECT_GE(beforeLastY, ground);
        EXPECT_LE(static_cast<float>(steps) * step, bomb.flightTime() + step);
        EXPECT_NE(bomb.GetComponent<platform::Rigidbody>(), nullptr) << "it rests under physics from here";
        EXPECT_EQ(bomb.transform()->parent(), nullptr) << "off the post";

        // The fuse effect follows the falling bomb; the fire goes up where it was when it went off.
        platform::Ref<platform::GameObject> fuse = platform::GameObject::Find("boom(Clone)");
        ASSERT_TRUE(fuse) << "no landing effect";
        platform::Ref<Bomb> watched = &bomb;
        platform::Vector3 last = bomb.transform()->position();
        int afterLanding = 0;
        while (watched && afterLanding < 200) {
            if (fuse) {
                EXPECT_EQ(fuse->transform()->position(), watched->transform()->position());
            }
            last = watched->transform()->position();
            Steps(1);
            ++afterLanding;
        }
        EXPECT_FALSE(watched) << "it never went off";
        EXPECT_GE(afterLanding, 150) << "three seconds after the landing, not before";
        EXPECT_LE(afterLanding, 151);
        platform::GameObject* fire = platform::GameObject::Find("TallExplosionFire 1(Clone)");
        ASSERT_NE(fire, nullptr) << "no fire column";
        EXPECT_EQ(fire->transform()->position(), last);
        platform::DestroyImmediate(fire);
        if (fuse) platform::DestroyImmediate(fuse.get());
    }
}

TEST_F(BombTest, TheExplosionReachesTheRunnerWithinFiveUnitsOnly) {
    struct Case {
        float away;  // from the runner to the landing point, across the throw
        int carried;
        size_t left;  // soldiers on the stack after the blast
        bool thrown, dies;
    };
    for (Case c : {Case{4, 2, 1, true, false}, Case{4, 0, 0, true, true}, Case{6, 2, 2, false, false}}) {
        SCOPED_TRACE(::testing::Message() << c.away << " units away with " << c.carried);
        TheGame().EnterLevel();
        ClearCourse();
        GroundFrom(-20, 400);
        Steps(1);
        Carry(c.carried);
        platform::Vector3 runnerAt = Runner().transform()->position();
        // The post 12 behind the landing point, so that the bomb flies along the course and lands short of
        // the point along it only.
        Grenade& post = NewPost(runnerAt + platform::Vector3{c.away + 0.55f, 0, -12});
        Steps(1);
        Bomb& bomb = BombOf(post);
        platform::GameObject* target = platform::GameObject::Create("Target");
        target->transform()->SetPosition({runnerAt.x + c.away, 0, runnerAt.z});
        bomb.SetPointB(target->transform());
        bomb.ThrowBomb();
        platform::Ref<Bomb> watched = &bomb;
        float distance = 0;
        platform::Vector3 bombAt{0, 0, 0};
        TraceFile trace;
        platform::LogCapture lines;
        for (int i = 0; i < 400 && watched; ++i) {
            bombAt = watched->transform()->position();
            distance = glm::distance(Runner().transform()->position(), bombAt);
            Steps(1);
        }
        EXPECT_FALSE(watched) << "the bomb is destroyed either way";
        EXPECT_NEAR(distance, c.away, 0.75f) << "where it went off";
        EXPECT_EQ(Carried(), c.left);
        EXPECT_EQ(Runner().charactorStatus == CharactorStatus::DEAD, c.dies);
        EXPECT_EQ(lines.Count("Grenades exploded ....."), c.thrown ? 1u : 0u);
        platform::Vector3 v = Body().velocity();
        if (c.thrown && !c.dies) {
            platform::Vector3 away = Runner().transform()->position() - bombAt;
            platform::Vector3 flight{v.x, 0, v.z};
            away.y = 0;
            EXPECT_GT(glm::dot(glm::normalize(flight), glm::normalize(away)), 0.95f) << "away from the bomb";
            EXPECT_GT(v.y, 10) << "thrown up";
        }
        if (!c.thrown) {
            EXPECT_LT(glm::length(v), 0.5f) << "left standing";
        }
        if (c.dies) {
            auto deaths = trace.Events("death");
            ASSERT_EQ(deaths.size(), 1u);
            EXPECT_EQ(deaths[0]["args"]["cause"], "blast");
        }
        platform::DestroyImmediate(post.gameObject());  // not the level's: the next entry would leave it
        platform::DestroyImmediate(target);
    }
}

TEST_F(BombTest, APostTheLookAheadFindsFrameAfterFrameThrowsOnce) {
    // Beside the lane, its area across it, as the levels lay them.
    Grenade& post = NewPost({6, 0, 40});
    TapToStart();
    Bomb& bomb = BombOf(post);
    int steps = 0;
    while (!bomb.isThrown() && steps++ < 300) Steps(1);
    ASSERT_TRUE(bomb.isThrown()) << "the look-ahead never found the post";
    EXPECT_TRUE(post.isThrowCompeled);
    EXPECT_NEAR(Runner().transform()->position().z + 20, 40 + 1.5f - 4, 0.5f) << "found 20 ahead";
    // The runner keeps running through the post's area while the bomb flies: a second throw would aim it
    // again from where it is.
    platform::Transform* aimedAt = bomb.PointB();
    platform::Vector3 launch = bomb.launchVelocity();
    for (int i = 0; i < 40 && !bomb.hasLanded(); ++i) {
        Steps(1);
        EXPECT_EQ(bomb.PointB(), aimedAt);
        EXPECT_EQ(bomb.launchVelocity(), launch);
    }
}

}  // namespace
}  // namespace game::testing
