// The soldiers of a real level lying down: those near the runner's start at once, those farther off later,
// held asleep in their poses until then, each fixed 3 seconds after it starts lying down.

#include "core/GameFixture.h"

#include "platform/physics/Rigidbody.h"
#include "stretcher/Soldier.h"

#include <glm/geometric.hpp>

#include <vector>

namespace game::testing {
namespace {

class SoldiersLyingDownTest : public GameFixture {
protected:
    struct Watched {
        Soldier* soldier;
        float startHeight;  // of its pelvis, before it lies down
    };

    // The level's soldiers nearest to and farthest from the runner, as the level puts them.
    std::vector<Watched> NearestAndFarthest() {
        platform::Vector3 start = TheGame().players[0]->transform()->position();
        Soldier *nearest = nullptr, *farthest = nullptr;
        float least = 1e9f, most = -1;
        for (const auto& held : TheGame().soldiers) {
            auto* soldier = held ? held->GetComponent<Soldier>() : nullptr;
            if (!soldier) continue;
            float away = glm::distance(start, soldier->transform()->position());
            if (away < least) least = away, nearest = soldier;
            if (away > most) most = away, farthest = soldier;
        }
        EXPECT_LT(least, 40) << "one lies near the start";
        EXPECT_GT(most, 100) << "one lies far from it";
        return {{&Required(nearest), Height(*nearest)}, {&Required(farthest), Height(*farthest)}};
    }

    static float Height(const Soldier& soldier) { return soldier.Pelvis->position().y; }

    static bool AllAsleep(const Soldier& soldier) {
        for (platform::Rigidbody* body : soldier.gameObject()->GetComponentsInChildren<platform::Rigidbody>())
            if (!body->isKinematic() && !body->IsSleeping()) return false;
        return true;
    }

    static bool Fixed(const Soldier& soldier) {
        platform::Rigidbody* pelvis = soldier.PelvisBody();
        return pelvis && pelvis->isKinematic();
    }
};

TEST_F(SoldiersLyingDownTest, FarFromTheStartASoldierWaitsInItsPoseThenLiesDownAndIsFixedThreeSecondsLater) {
    StartGame();
    std::vector<Watched> watched = NearestAndFarthest();
    const Watched& nearest = watched[0];
    const Watched& farthest = watched[1];
    RunSeconds(0.5f);
    EXPECT_LT(Height(*nearest.soldier), nearest.startHeight - 0.2f) << "the near one falls at once";
    EXPECT_TRUE(AllAsleep(*farthest.soldier)) << "the far one waits";
    EXPECT_FLOAT_EQ(Height(*farthest.soldier), farthest.startHeight);

    // The far one starts to fall a while later, and is fixed 3 s after that, not 3 s after its first frame
    // as the near one is.
    int frames = 0;
    while (Height(*farthest.soldier) > farthest.startHeight - 0.01f && frames < 600) RunFrames(1), ++frames;
    float fell = 0.5f + static_cast<float>(frames) * frame;
    EXPECT_GT(fell, 1.5f);
    EXPECT_LT(fell, 9.0f) << "it does lie down";
    RunSeconds(2.8f);
    EXPECT_TRUE(Fixed(*nearest.soldier));
    EXPECT_FALSE(Fixed(*farthest.soldier));
    RunSeconds(0.4f);
    EXPECT_TRUE(Fixed(*farthest.soldier));
    EXPECT_TRUE(AllAsleep(*farthest.soldier)) << "its limbs lie still";
}

}  // namespace
}  // namespace game::testing
