// Tanks from the real template: patrol, ambush, the model picked by id, the radar box.

#include "CourseFixture.h"

#include "hazards/Panzer.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshRenderer.h"

#include <cmath>
#include <vector>

namespace game::testing {
namespace {

class PanzerTest : public CourseFixture {
protected:
    Panzer& NewTank(int id, int moveType, const platform::Vector3& at, float yaw = 180) {
        platform::GameObject& tank = PlaceVariant<Panzer>("Pieces/Tank", at, yaw, [&](Panzer& panzer) {
            panzer.id = id;
            panzer.MoveType = moveType;
        });
        return Required(tank.GetComponent<Panzer>());
    }
    static bool Shown(const Panzer& tank, const char* model) {
        platform::Transform* found = tank.transform()->Find(model);
        return found && found->gameObject()->activeSelf();
    }
};

TEST_F(PanzerTest, APatrolDrivesTwoSecondsTurnsAboutForOneAndDrivesBack) {
    Panzer& tank = NewTank(1, Panzer::MovePatrol, {6, 0, 30}, 0);
    EXPECT_TRUE(tank.IsCanMove());
    EXPECT_TRUE(Shown(tank, "Tank_1"));
    EXPECT_FALSE(Shown(tank, "Tank_3"));
    EXPECT_FALSE(tank.GetComponent<platform::BoxCollider>()->enabled()) << "a patrol's radar box is off";

    // z over time, sampled every tenth of a second for seven seconds.
    std::vector<float> z;
    float yawAfterTheTurn = 0;
    for (int i = 0; i < 70; ++i) {
        z.push_back(tank.transform()->position().z);
        if (i == 35) yawAfterTheTurn = tank.transform()->eulerAngles().y;
        Steps(5);
    }
    EXPECT_NEAR(z[10] - z[0], 2 * 1.0f, 0.1f) << "two units a second";
    EXPECT_NEAR(z[20], 34, 0.1f) << "four units out in two seconds";
    EXPECT_NEAR(z[28], z[22], 1e-4f) << "standing while it turns about";
    EXPECT_NEAR(yawAfterTheTurn, 180, 0.5f) << "facing back after the turn";
    EXPECT_NEAR(z[50], 30, 0.15f) << "back where it started after five seconds";
    EXPECT_GT(z[66], z[62]) << "and out again after the second turn";
}

TEST_F(PanzerTest, AnAmbushTankHidesUntilTheRadarFindsItThenDrivesFourUnitsAndIsGone) {
    Panzer& tank = NewTank(3, Panzer::MoveAmbush, {0, 0, 30});
    platform::Ref<Panzer> watched = &tank;
    EXPECT_FALSE(tank.IsCanMove());
    EXPECT_FALSE(Shown(tank, "Tank_3"));
    EXPECT_TRUE(tank.GetComponent<platform::BoxCollider>()->enabled());
    EXPECT_NE(tank.transform()->Find("Tank_3/SM_Veh_American_Tank_03_Track_l"), nullptr)
        << "id 3 uses the American parts";

    TapToStart();
    // The radar reaches 18 ahead; the radar box's near face is 6 before the tank.
    ASSERT_TRUE(RunUntilZ(30 - 6 - 18 - 0.5f));
    EXPECT_FALSE(watched->IsCanMove());
    int steps = 0;
    while (!watched->IsCanMove() && steps++ < 30) Steps(1);
    ASSERT_TRUE(watched->IsCanMove());
    EXPECT_TRUE(Shown(*watched, "Tank_3"));
    platform::Vector3 start = watched->transform()->position();
    float seconds = 0;
    platform::Vector3 last = start;
    while (watched && seconds < 3) {
        last = watched->transform()->position();
        Steps(1);
        seconds += step;
    }
    EXPECT_FALSE(watched) << "gone once it has driven its distance";
    EXPECT_NEAR(seconds, 2, 2 * step);
    EXPECT_NEAR(glm::distance(start, last), 4, 0.05f) << "it does not move in the frame it vanishes";
}

TEST_F(PanzerTest, TheTracksScrollAndTheWheelsSpinWhileItDrives) {
    Panzer& tank = NewTank(1, Panzer::MovePatrol, {6, 0, 30}, 0);
    platform::Transform& track = Required(tank.transform()->Find("Tank_1/SM_Veh_German_Tank_01_Track_l"));
    platform::Transform& wheel = Required(tank.transform()->Find("Tank_1/SM_Veh_German_Tank_01_Track_Wheel_r_010"));
    platform::Quaternion wheelBefore = wheel.localRotation();
    Steps(25);
    auto* renderer = track.gameObject()->GetComponent<platform::MeshRenderer>();
    EXPECT_NEAR(renderer->material()->GetTextureOffset("_MainTex").y, 2 * 0.5f, 1e-3f);
    EXPECT_LT(std::abs(glm::dot(wheel.localRotation(), wheelBefore)), 0.9999f);
}

}  // namespace
}  // namespace game::testing
