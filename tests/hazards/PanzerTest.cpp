// Tanks from the real template: patrol, ambush, the model picked by id, the radar box.

#include "CourseFixture.h"

#include "hazards/Panzer.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "support/FloatField.h"
#include "support/TraceFile.h"

#include <cmath>
#include <vector>

namespace game::testing {
namespace {

using platform::testing::TraceFile;

// Each test stands a tank from the template on the course, with its settings edited before its
// creation steps run, then advances the world in fixed steps of a fiftieth of a second and reads
// back position, model visibility and part motion. Patrol tests leave the run unstarted, since a
// patrol drives from the first step. The others tap to start and let the approaching runner's
// radar wake the tank, so they must read the hidden state first. Loops waiting for an event are
// capped in steps, so a tank that never wakes fails an assertion instead of hanging.
class PanzerTest : public CourseFixture {
protected:
    // Id and move type go in through the edit because the creation steps already act on them: the
    // shown model and the radar box are settled by the time this returns. The default yaw of 180
    // points the tank down -z, towards the oncoming runner.
    Panzer& NewTank(int id, int moveType, const platform::Vector3& at, float yaw = 180) {
        platform::GameObject& tank = PlaceVariant<Panzer>("Pieces/Tank", at, yaw, [&](Panzer& panzer) {
            panzer.id = id;
            panzer.MoveType = moveType;
        });
        return Required(tank.GetComponent<Panzer>());
    }
    // False both for a hidden model and for a name the tank has no child for, so a false result
    // alone does not prove the model exists.
    static bool Shown(const Panzer& tank, const char* model) {
        platform::Transform* found = tank.transform()->Find(model);
        return found && found->gameObject()->activeSelf();
    }
};

TEST_F(PanzerTest, APatrolDrivesTwoSecondsTurnsAboutForOneAndDrivesBack) {
    // Yaw 0 makes the first leg run towards +z, so z grows on the way out and shrinks on the way
    // back.
    Panzer& tank = NewTank(1, Panzer::MovePatrol, {6, 0, 30}, 0);
    EXPECT_TRUE(tank.IsCanMove());
    EXPECT_TRUE(Shown(tank, "Tank_1"));
    EXPECT_FALSE(Shown(tank, "Tank_3"));
    EXPECT_FALSE(tank.GetComponent<platform::BoxCollider>()->enabled()) << "a patrol's radar box is off";

    // z over time, sampled every tenth of a second for seven seconds.
    std::vector<float> z;
    float yawAfterTheTurn = 0;
    // Sampled before stepping, so z[i] is the place after i tenths of a second: z[0] is the start
    // and z[20] is two seconds in.
    for (int i = 0; i < 70; ++i) {
        z.push_back(tank.transform()->position().z);
        // Sample 35 is 3.5 seconds in: two of driving, one of turning, then half a second into the
        // way back, when the yaw has settled.
        if (i == 35) yawAfterTheTurn = tank.transform()->eulerAngles().y;
        Steps(5);
    }
    EXPECT_NEAR(z[10] - z[0], 2 * 1.0f, 0.1f) << "two units a second";
    EXPECT_NEAR(z[20], 34, 0.1f) << "four units out in two seconds";
    // The turn spans samples 20 to 30; 22 and 28 keep clear of both ends, where a step of driving
    // could slip in.
    EXPECT_NEAR(z[28], z[22], 1e-4f) << "standing while it turns about";
    EXPECT_NEAR(yawAfterTheTurn, 180, 0.5f) << "facing back after the turn";
    EXPECT_NEAR(z[50], 30, 0.15f) << "back where it started after five seconds";
    // The second turn spans samples 50 to 60, so by 62 the tank is heading for +z again, and four
    // tenths later it is about 0.8 further on.
    EXPECT_GT(z[66], z[62]) << "and out again after the second turn";
}

TEST_F(PanzerTest, AnAmbushTankHidesUntilTheRadarFindsItThenDrivesFourUnitsAndIsGone) {
    Panzer& tank = NewTank(3, Panzer::MoveAmbush, {0, 0, 30});
    // The tank destroys itself at the end of its drive. This handle turns false then, while the
    // plain reference would dangle, so everything after the wake-up goes through the handle.
    platform::Ref<Panzer> watched = &tank;
    EXPECT_FALSE(tank.IsCanMove());
    EXPECT_FALSE(Shown(tank, "Tank_3"));
    EXPECT_TRUE(tank.GetComponent<platform::BoxCollider>()->enabled());
    EXPECT_NE(tank.transform()->Find("Tank_3/SM_Veh_American_Tank_03_Track_l"), nullptr)
        << "id 3 uses the American parts";

    platform::Vector3 start = tank.transform()->position();
    TapToStart();
    // The radar reaches 18 ahead; the radar box's near face is 6 before the tank.
    ASSERT_TRUE(RunUntilZ(30 - 6 - 18 - 0.5f));
    // The run was stopped half a unit short of the waking point: 30 - 6 - 18 = 6, so at about z =
    // 5.5 the radar must not have reached the box yet.
    EXPECT_FALSE(watched->IsCanMove());
    EXPECT_EQ(watched->transform()->position(), start) << "a hidden tank stands";
    int steps = 0;
    while (!watched->IsCanMove() && steps++ < 30) Steps(1);
    ASSERT_TRUE(watched->IsCanMove());
    EXPECT_NEAR(Runner().transform()->position().z, 30 - 6 - 18, 0.2f) << "woken 18 from the box, within a frame";
    EXPECT_TRUE(Shown(*watched, "Tank_3"));
    // Each frame drives it one step of 2 / 50 and counts it. While it is there it has counted less than 4
    // and driven what it counted; the last count it is seen with is within a step of 4, so the frame after,
    // which reaches 4, is the frame it is gone in.
    constexpr float Step = 2 * step;
    float seconds = 0, counted = 0;
    while (watched && seconds < 3) {
        // The field is looked up by a string, so renaming it in the tank breaks this test only
        // when it runs, not when it compiles.
        counted = platform::testing::FloatField(*watched, "currMoveDistance").value();
        EXPECT_LT(counted, 4);
        EXPECT_NEAR(glm::distance(start, watched->transform()->position()), counted, 1e-3f);
        Steps(1);
        seconds += step;
    }
    EXPECT_FALSE(watched) << "gone once it has driven its distance";
    // Steps of 0.04 reach 4 after 100 frames, which is two seconds; the slack is two frames.
    EXPECT_NEAR(seconds, 2, 2 * step);
    EXPECT_GE(counted + Step, 4 - 1e-4f);
}

TEST_F(PanzerTest, AnAmbushTankLetsEverythingThroughUntilTheRadarWakesItAndTheRunnerThenCrashesIntoIt) {
    // In the lane, facing the runner, and driving far enough to meet it.
    platform::GameObject& placed = PlaceVariant<Panzer>("Pieces/Tank", {0, 0, 40}, 180, [](Panzer& panzer) {
        panzer.MoveType = Panzer::MoveAmbush;
        // At two units a second, the usual four units would have the tank gone two seconds after
        // waking. Ten keep it there for five, long enough for the runner to arrive.
        panzer.MoveMaxDisctance = 10;
    });
    // Held as a handle because this tank, too, removes itself if it completes its drive.
    platform::Ref<Panzer> watched = placed.GetComponent<Panzer>();
    // A crate dropped onto the hidden tank's hull falls through it to the ground.
    auto dropCrate = [](const platform::Vector3& at) {
        platform::GameObject* crate = platform::GameObject::Create("Crate");
        crate->transform()->SetPosition(at);
        crate->AddComponent<platform::BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
        crate->AddComponent<platform::Rigidbody>();
        return platform::Ref<platform::GameObject>(crate);
    };
    auto through = dropCrate({0, 4, 40});
    Steps(75);
    // A crate half a unit high rests with its centre at 0.25, so below 0.5 means it reached the
    // ground.
    EXPECT_LT(through->transform()->position().y, 0.5f) << "on the ground, under where the hull would be";
    // Left lying there, the crate would be inside the hull at the moment the tank turns solid.
    platform::DestroyImmediate(through.get());

    TapToStart();
    int steps = 0;
    while (!watched->IsCanMove() && steps++ < 300) Steps(1);
    ASSERT_TRUE(watched->IsCanMove()) << "the radar never found it";
    // Dropped from above wherever the tank is now, since it starts driving once woken.
    auto onTop = dropCrate(watched->transform()->position() + platform::Vector3{0, 4, 0});
    // Opened before the crash can happen, so that the one death event falls within the trace.
    TraceFile trace;
    Steps(40);
    EXPECT_GT(onTop->transform()->position().y, 2) << "a woken tank is solid: the crate lies on its hull";
    // The runner may already have died during the 40 steps above; the loop then ends at once.
    steps = 0;
    while (Runner().charactorStatus != CharactorStatus::DEAD && steps++ < 150) Steps(1);
    EXPECT_EQ(Runner().charactorStatus, CharactorStatus::DEAD) << "an empty stretcher against the tank";
    auto deaths = trace.Events("death");
    ASSERT_EQ(deaths.size(), 1u);
    EXPECT_EQ(deaths[0]["args"]["cause"], "panzer");
}

TEST_F(PanzerTest, ATankOfAnotherMoveTypeWokenByTheRadarStandsAndAHitCostsItsDropSoldier) {
    platform::GameObject& placed = PlaceVariant<Panzer>("Pieces/Tank", {0, 0, 30}, 180, [](Panzer& panzer) {
        // Neither patrol nor ambush: the tank starts hidden and is woken like an ambush one, but
        // has no drive to perform.
        panzer.MoveType = 2;
        panzer.DropSoldier = 2;
    });
    Panzer& tank = Required(placed.GetComponent<Panzer>());
    platform::Vector3 at = tank.transform()->position();
    EXPECT_FALSE(Shown(tank, "Tank_1"));
    TapToStart();
    Carry(3);
    int steps = 0;
    while (!CarriedStretcher().isJumping && steps++ < 300) Steps(1);
    // The wait ends on the first frame of the knock-back, so the count below reflects a single
    // hit: 3 - 2 = 1.
    ASSERT_TRUE(CarriedStretcher().isJumping) << "the runner never met the tank";
    EXPECT_TRUE(tank.IsCanMove());
    EXPECT_TRUE(Shown(tank, "Tank_1")) << "woken by the radar";
    // Compared exactly, with no tolerance: a single driven step would already shift it by 0.04.
    EXPECT_EQ(tank.transform()->position(), at) << "but it never drives";
    EXPECT_EQ(Carried(), 1u) << "two of three thrown off";
    EXPECT_LT(Body().velocity().z, -7) << "knocked back off its front";
    EXPECT_NE(Runner().charactorStatus, CharactorStatus::DEAD);
}

TEST_F(PanzerTest, ItsIdPicksTheModelAndTheNamesOfTheTracksAndWheelsThatTurn) {
    struct Case {
        int id;
        const char* model;
        const char* other;
        const char* parts;  // every part's name starts with it
    };
    for (Case c : {Case{1, "Tank_1", "Tank_3", "SM_Veh_German_Tank_01"},
                   Case{3, "Tank_3", "Tank_1", "SM_Veh_American_Tank_03"}}) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(Panzer::PartPrefix(c.id), c.parts);
        Panzer& tank = NewTank(c.id, Panzer::MovePatrol, {6, 0, 30}, 0);
        EXPECT_TRUE(Shown(tank, c.model));
        EXPECT_FALSE(Shown(tank, c.other));
        auto part = [&](const char* model, const std::string& name) -> platform::Transform& {
            return Required(tank.transform()->Find(std::string(model) + "/" + name));
        };
        std::string prefix = c.parts, otherPrefix = Panzer::PartPrefix(c.id == 3 ? 1 : 3);
        std::vector<std::string> wheels;
        // The number is appended to a fixed "_0", so the tenth wheel is named "_010", not "_10".
        // First, middle and last wheel stand for each side.
        for (const char* side : {"_Track_Wheel_l_0", "_Track_Wheel_r_0"})
            for (int k : {1, 5, 10}) wheels.push_back(side + std::to_string(k));
        std::vector<platform::Quaternion> before, otherBefore;
        for (const std::string& wheel : wheels) {
            before.push_back(part(c.model, prefix + wheel).localRotation());
            // The hidden model's wheels are recorded as well, to show that only the parts of the
            // chosen id are turned.
            otherBefore.push_back(part(c.other, otherPrefix + wheel).localRotation());
        }
        // Half a second, well inside the first two-second leg, so the tank drives throughout: 2 a
        // second for 0.5 gives an offset of 1.
        Steps(25);
        for (const char* side : {"_Track_l", "_Track_r"}) {
            auto offset = [&](const char* model, const std::string& name) {
                return Required(part(model, name).gameObject()->GetComponent<platform::MeshRenderer>())
                    .material()->GetTextureOffset("_MainTex").y;
            };
            EXPECT_NEAR(offset(c.model, prefix + side), 2 * 0.5f, 1e-3f) << side << " scrolls";
            EXPECT_EQ(offset(c.other, otherPrefix + side), 0) << "the other model's " << side << " stays";
        }
        for (size_t i = 0; i < wheels.size(); ++i) {
            platform::Quaternion turned = part(c.model, prefix + wheels[i]).localRotation();
            // A quaternion and its negative are the same rotation, hence the absolute value. Below
            // 0.9999 means a turn of more than about 1.6 degrees.
            EXPECT_LT(std::abs(glm::dot(turned, before[i])), 0.9999f) << wheels[i] << " spins";
            EXPECT_EQ(part(c.other, otherPrefix + wheels[i]).localRotation(), otherBefore[i])
                << "the other model's " << wheels[i] << " stays";
        }
        // The next id's tank is placed on the very same spot, so this one has to go first.
        platform::DestroyImmediate(tank.gameObject());
    }
}

TEST_F(PanzerTest, TheTracksScrollAndTheWheelsSpinWhileItDrives) {
    Panzer& tank = NewTank(1, Panzer::MovePatrol, {6, 0, 30}, 0);
    platform::Transform& track = Required(tank.transform()->Find("Tank_1/SM_Veh_German_Tank_01_Track_l"));
    platform::Transform& wheel = Required(tank.transform()->Find("Tank_1/SM_Veh_German_Tank_01_Track_Wheel_r_010"));
    platform::Quaternion wheelBefore = wheel.localRotation();
    // The same half second of driving, here checked on parts whose full names are written out
    // instead of built from the prefix.
    Steps(25);
    auto* renderer = track.gameObject()->GetComponent<platform::MeshRenderer>();
    EXPECT_NEAR(renderer->material()->GetTextureOffset("_MainTex").y, 2 * 0.5f, 1e-3f);
    EXPECT_LT(std::abs(glm::dot(wheel.localRotation(), wheelBefore)), 0.9999f);
}

}  // namespace
}  // namespace game::testing
