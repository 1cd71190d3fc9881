// The built-in player on a test course: soldiers in groups on both sides of the lane with obstacles between
// them, then the finish line and the beds.

#include "core/GameFixture.h"

#include "bot/Bot.h"
#include "core/TransformExtensions.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/input/TouchInput.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/LayerMask.h"
#include "support/TraceFile.h"

#include <string>
#include <vector>

namespace game::testing {
namespace {

using platform::testing::TraceFile;

class BotTest : public GameFixture {
protected:
    static constexpr int Groups = 4, PerGroup = 3;

    // Level 1 with its ground replaced by the test course.
    void BuildCourse() {
        StartGame();
        if (platform::Transform* old = TransformExtensions::GetChildByName(TheGame().level->transform(), "Ground"))
            platform::DestroyImmediate(old->gameObject());
        platform::GameObject* ground = platform::GameObject::Create("Test Ground");
        ground->SetLayer(platform::LayerMask::NameToLayer("ground"));
        // The box is 1 high and centred at y -0.5, so its top lies at y 0. Its length of 280 runs
        // from z -30 to z 250, past the course end at 230.
        ground->transform()->SetPosition({0, -0.5f, 110});
        ground->AddComponent<platform::BoxCollider>()->SetSize({9, 1, 280});
        for (int group = 0; group < Groups; ++group) {
            // Even groups stand at x -2.5 and odd ones at 2.5, 18 apart along z. Group 1 has its
            // soldiers at z 32, 33.5 and 35, with the barrels level with the middle one at x 0.
            float side = group % 2 ? 2.5f : -2.5f, z = 14.0f + 18 * static_cast<float>(group);
            for (int i = 0; i < PerGroup; ++i) Place("Characters/Soldier", {side, 0.3f, z + 1.5f * static_cast<float>(i)});
            Place("Pieces/Barrels", {0, 0, z + 1.5f});
        }
        Place("Pieces/FinishLine", {0, 0, 100});
        Place("Pieces/FinishArea", {0, 0, 100});
        Place("Pieces/CourseEnd", {0, 0, 230});
    }

    static void Place(const std::string& path, const platform::Vector3& at) {
        platform::Instantiate(&Required(platform::Resources::Load<platform::GameObject>(path)))->transform()->SetPosition(at);
    }

    // Plays until the level is settled or a minute of game time is up.
    void Play(Bot::Mode mode) {
        engine.service<platform::TouchInput>().AddSource(std::make_unique<Bot>(mode));
        // 3600 frames are a minute at 60 frames a second. The status is compared by order, so one
        // that lies beyond SETTLE ends the loop too.
        for (int i = 0; i < 3600 && TheGame().gameStatus < GameStatus::SETTLE; ++i) RunFrames(1);
    }

    static size_t Count(const TraceFile& trace, const char* event, const char* key, const char* value) {
        size_t count = 0;
        for (const auto& line : trace.Events(event)) count += line["args"][key] == value;
        return count;
    }
};

TEST_F(BotTest, TheBotPicksUpMostSoldiersSteersRoundTheBarrelsAndFinishesOnTheBeds) {
    BuildCourse();
    // Created before the run, since the checks below count the events written while it is played.
    TraceFile trace;
    Play(Bot::Mode::Win);
    ASSERT_EQ(TheGame().gameStatus, GameStatus::SETTLE);
    size_t picked = Count(trace, "stack", "op", "put");
    // Of the 12 soldiers at least 9 must be picked up: 0.8 x 12 is 9.6, which the cast cuts to 9.
    EXPECT_GE(picked, static_cast<size_t>(0.8 * Groups * PerGroup)) << "picked " << picked;
    EXPECT_EQ(Count(trace, "stack", "op", "hold"), 0u) << "never hit a barrel";
    EXPECT_TRUE(trace.Events("death").empty());
    EXPECT_FALSE(trace.Events("bed").empty());
    EXPECT_GE(Data().mult, 1.0f);
}

// The counterpart of the test above: on the same course, a bot in Straight mode is expected to die
// once at an obstacle and to pick up nobody, so the course cannot be passed without steering.
TEST_F(BotTest, RunningStraightHitsTheBarrels) {
    BuildCourse();
    TraceFile trace;
    Play(Bot::Mode::Straight);
    EXPECT_EQ(Count(trace, "death", "cause", "obstacle"), 1u);
    EXPECT_EQ(Count(trace, "stack", "op", "put"), 0u);
}

}  // namespace
}  // namespace game::testing
