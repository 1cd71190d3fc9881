// The overlay during a run: its first frame, the swipe guide, the start of the race, and its teardown.

#include "OverlayFixture.h"

#include "platform/app/Engine.h"
#include "platform/scene/World.h"
#include "platform/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace game::testing {
namespace {

class HudTest : public OverlayFixture {};

TEST_F(HudTest, TheFirstFrameShowsTheGuideTheStoredGoldAndTheLevelNumberAndHidesTheBackground) {
    preferences.SetInt("GOLD", 1234);
    preferences.SetInt("LEVELID", 7);
    EnterFirstLevel();
    Piece("bgPanel").gameObject()->SetActive(true);
    Piece("Guide").gameObject()->SetActive(false);

    RunFrames(1);
    EXPECT_FALSE(Shown("bgPanel"));
    EXPECT_TRUE(Shown("Guide"));
    EXPECT_EQ(TextOf("GoldText"), "1234");
    // The sequential level, whatever map it plays.
    EXPECT_EQ(TextOf("LevelText"), "Level 7");
    EXPECT_NE(TheGame().level->name(), "level7");

    // Only the reward's coins rewrite the gold shown.
    Data().SetGold(99);
    RunSeconds(0.5f);
    EXPECT_EQ(TextOf("GoldText"), "1234");
}

// Where the finger stands `age` seconds into its sweep, which starts from `start` every 4.16 s: a rest of
// 0.04 s before each of four 1-second swipes to x = -92, 92, -92, 92 at y = 23.
platform::Vector3 SweepAt(double age, platform::Vector3 start) {
    double t = std::fmod(age, 4.16);
    platform::Vector3 from = start;
    for (float x : {-92.0f, 92.0f, -92.0f, 92.0f}) {
        platform::Vector3 to{x, 23, 0};
        if (t < 0.04) return from;
        t -= 0.04;
        if (t < 1) return from + (to - from) * static_cast<float>(t);
        t -= 1;
        from = to;
    }
    return from;
}

TEST_F(HudTest, TheFingerSweepsAlongTheGuideAndEveryLoopStartsAgainFromItsFirstPlace) {
    EnterFirstLevel();
    // Where the template puts the finger, and a place of its own to show where each loop begins.
    for (platform::Vector3 start : {Piece("FingerImage").localPosition(), platform::Vector3{0, 60, 0}}) {
        SCOPED_TRACE(start.x);
        TheGame().EnterLevel();
        platform::Transform& finger = Piece("FingerImage");
        finger.SetLocalPosition(start);
        // The overlay's first frame makes the sweep, which takes its first step in the next frame.
        for (int step = 0; step < 600; ++step) {
            RunFrames(1);
            double age = step * double{frame};
            platform::Vector3 expected = SweepAt(age, start);
            ASSERT_NEAR(finger.localPosition().x, expected.x, 0.05f) << age;
            ASSERT_NEAR(finger.localPosition().y, expected.y, 0.05f) << age;
        }
    }
}

// With or without its finger, the guide goes 2 s after the race starts.
class GuideAtTheStart : public HudTest, public ::testing::WithParamInterface<bool> {};

TEST_P(GuideAtTheStart, TheFirstTouchStartsTheRaceAndTheGuideGoesTwoSecondsLater) {
    const bool withFinger = GetParam();
    EnterFirstLevel();
    if (!withFinger) platform::DestroyImmediate(Piece("FingerImage").gameObject());
    RunFrames(1);
    EXPECT_TRUE(Shown("Guide"));
    EXPECT_EQ(Overlay().tweenList.size(), withFinger ? 1u : 0u);
    RunSeconds(0.5f);

    StartRace();
    EXPECT_EQ(TheGame().gameStatus, GameStatus::GAMING);
    EXPECT_TRUE(Runner().isCanMove);
    RunSeconds(1.95f);
    EXPECT_TRUE(Shown("Guide"));
    RunSeconds(0.1f);
    EXPECT_FALSE(Shown("Guide"));
}

INSTANTIATE_TEST_SUITE_P(Finger, GuideAtTheStart, ::testing::Bool(),
                         [](const auto& row) { return row.param ? "WithFinger" : "WithoutFinger"; });

TEST_F(HudTest, ANewLevelDestroysTheOverlayMidSweepStoppingItWithoutCompletingAndTakingItsListeners) {
    ShowFirstLevel();
    const size_t listeners = ListenerCount();
    ASSERT_GE(listeners, 2u);
    RunSeconds(1.5f);
    std::vector<std::shared_ptr<platform::Tween>> tweens = Overlay().tweenList;
    ASSERT_EQ(tweens.size(), 1u);
    platform::Ref<platform::Transform> finger = &Piece("FingerImage");

    TheGame().EnterLevel();
    EXPECT_EQ(finger.get(), nullptr);
    EXPECT_FALSE(tweens[0]->IsActive());
    EXPECT_FALSE(tweens[0]->IsComplete());
    // The new overlay's two listeners stand where the old one's stood, and nothing answers twice.
    EXPECT_EQ(ListenerCount(), listeners);
    RunFrames(1);
    Bus().Emit(CTEventType::START_GAME);
    EXPECT_EQ(TheGame().gameStatus, GameStatus::GAMING);
    EXPECT_FALSE(log.Contains(platform::LogLevel::Warning, "exception"));
}

// The overlay destroyed on its own in the middle of something: every tween stops where it stands, its
// delayed actions die with it, and the bus no longer knows it.
enum class Busy { Sweeping, SweepingInTheRace, FlyingCoins };

class OverlayDestroyed : public HudTest, public ::testing::WithParamInterface<Busy> {};

TEST_P(OverlayDestroyed, StopsEverythingWithoutCompletingItAndLeavesNoListener) {
    preferences.SetInt("GOLD", 1000);
    ShowFirstLevel();
    RunSeconds(0.5f);
    switch (GetParam()) {
    case Busy::Sweeping: RunSeconds(1); break;
    case Busy::SweepingInTheRace:  // the guide's 2 s still to run
        StartRace();
        RunSeconds(1);
        ASSERT_TRUE(Shown("Guide"));
        break;
    case Busy::FlyingCoins:  // the next level's 1.5 s still to run
        StartRace();
        EndRun(true, 3);
        RunUntilSettledFor(1.3);
        Tap(Piece("OneButton"));
        RunSeconds(0.8f);
        ASSERT_EQ(TextOf("GoldText"), "1045");
        break;
    }
    const std::vector<std::shared_ptr<platform::Tween>> tweens = Overlay().tweenList;
    std::vector<bool> completed;
    for (const auto& tween : tweens) completed.push_back(tween->IsComplete());
    ASSERT_TRUE(std::any_of(tweens.begin(), tweens.end(), [](const auto& tween) { return tween->IsActive(); }));
    const GameStatus status = TheGame().gameStatus;
    const uint64_t entries = TheGame().levelEntries();
    const size_t listeners = ListenerCount();

    platform::DestroyImmediate(TheGame().main_ui.get());
    for (size_t i = 0; i < tweens.size(); ++i) {
        EXPECT_FALSE(tweens[i]->IsActive()) << i;
        EXPECT_EQ(tweens[i]->IsComplete(), completed[i]) << i;
    }
    EXPECT_EQ(ListenerCount(), listeners - 2);
    EXPECT_EQ(platform::GameObject::Find("gold"), nullptr);
    // Nothing of the overlay answers the bus any more.
    EXPECT_NO_THROW(Bus().Emit(CTEventType::START_GAME));
    EXPECT_NO_THROW(Bus().Emit(CTEventType::GAME_OVER));
    EXPECT_EQ(TheGame().gameStatus, status);

    RunSeconds(2);  // past the guide's and the next level's delays
    EXPECT_EQ(TheGame().levelEntries(), entries);
    EXPECT_EQ(preferences.GetInt("GOLD"), GetParam() == Busy::FlyingCoins ? 1300 : 1000);
    EXPECT_FALSE(log.Contains(platform::LogLevel::Warning, "exception"));
}

INSTANTIATE_TEST_SUITE_P(Moments, OverlayDestroyed,
                         ::testing::Values(Busy::Sweeping, Busy::SweepingInTheRace, Busy::FlyingCoins),
                         [](const auto& row) {
                             switch (row.param) {
                             case Busy::Sweeping: return "Sweeping";
                             case Busy::SweepingInTheRace: return "SweepingInTheRace";
                             case Busy::FlyingCoins: return "FlyingCoins";
                             }
                             return "";
                         });

// At quit every service's quit step runs before anything is destroyed, so the overlay finds no bus to take
// its listeners from, and goes without reporting anything.
TEST_F(HudTest, AtQuitTheOverlayGoesWithoutTheBusAndReportsNothing) {
    ShowFirstLevel();
    RunSeconds(1);
    platform::Application::Quit();
    RunFrames(1);
    EXPECT_FALSE(engine.isPlaying());
    EXPECT_EQ(engine.world().objectCount(), 0u);
    EXPECT_FALSE(log.Contains(platform::LogLevel::Warning, ""));
}

}  // namespace
}  // namespace game::testing
