// The reward of a won level and the rules of the settlement, on the real overlay in the real game: what is
// credited and shown for every multiplier, the coins' flight, the level advance, the analytics report, the
// two buttons, and a level change in the middle of the flight.

#include "OverlayFixture.h"

#include "core/Cfg.h"
#include "platform/scene/World.h"
#include "platform/tween/Tween.h"
#include "platform/ui/RectTransform.h"
#include "support/TraceFile.h"

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace game::testing {
namespace {

using platform::AnalyticsReport;

class RewardTest : public OverlayFixture {
protected:
    // The won screen complete, 1.3 s after the end of a run with this multiplier.
    void WinWith(float mult) {
        ShowFirstLevel();
        StartRace();
        EndRun(true, mult);
        RunUntilSettledFor(1.3);
    }

    AnalyticsReport LastReport() const {
        if (analytics.reports().empty()) throw std::logic_error("nothing reported");
        return analytics.reports().back();
    }

    // The coins of the reward flying over the overlay.
    static size_t CoinsInFlight() {
        size_t coins = 0;
        platform::Transform* overlay = Overlay().transform();
        for (size_t i = 0; i < overlay->childCount(); ++i)
            coins += overlay->GetChild(i)->gameObject()->name() == "gold";
        return coins;
    }
};

// Every multiplier of the finish row, by its index in the table.
class RewardOfEachMultiplier : public RewardTest, public ::testing::WithParamInterface<int> {};

TEST_P(RewardOfEachMultiplier, IsShownAsOneHundredTimesItAndCreditedRoundedUpOnTheNextClick) {
    const int tenths = 10 + GetParam();
    const int shown = tenths * 10;
    // In single precision 1.2 x 100 and 2.4 x 100 come out a little above 120 and 240.
    const int credited = shown + (tenths == 12 || tenths == 24 ? 1 : 0);
    preferences.SetInt("GOLD", 500);
    WinWith(Cfg::mult[static_cast<size_t>(GetParam())]);

    EXPECT_EQ(TextOf("PrizeText"), std::to_string(shown));
    EXPECT_EQ(LastReport(), (AnalyticsReport{AnalyticsReport::Event::LevelFinished, "1", true, shown}));
    EXPECT_EQ(preferences.GetInt("GOLD"), 500);  // not before the click

    Tap(Piece("OneButton"));
    EXPECT_EQ(preferences.GetInt("GOLD"), 500 + credited);
    EXPECT_EQ(CoinsInFlight(), 20u);
}

INSTANTIATE_TEST_SUITE_P(FinishRow, RewardOfEachMultiplier, ::testing::Range(0, Cfg::MultCount),
                         [](const auto& row) { return std::to_string(10 + row.param) + "Tenths"; });

TEST_F(RewardTest, TwentySmallVioletCoinsStartAroundTheMiddleOfTheOverlay) {
    preferences.SetInt("GOLD", 1000);
    WinWith(3);
    MainUI& overlay = Overlay();
    platform::Transform& root = *overlay.transform();
    const size_t before = root.childCount();

    overlay.PlayGoldEffect(300);  // as the click does, looked at before any tween has moved a coin
    EXPECT_EQ(preferences.GetInt("GOLD"), 1300);
    EXPECT_EQ(TextOf("GoldText"), "1000");
    ASSERT_EQ(root.childCount(), before + 20);
    std::set<std::pair<float, float>> places;
    for (size_t i = before; i < root.childCount(); ++i) {
        SCOPED_TRACE(i - before);
        platform::GameObject& coin = *root.GetChild(i)->gameObject();
        EXPECT_EQ(coin.name(), "gold");
        const platform::Sprite* sprite = Required(coin.GetComponent<platform::Image>()).sprite.get();
        EXPECT_EQ(Required(sprite).name(), "ui_Purple");
        const platform::RectTransform& rect = Required(platform::RectTransformOf(coin));
        EXPECT_EQ(rect.sizeDelta(), (platform::Vector2{50, 50}));
        EXPECT_EQ(rect.anchorMin(), (platform::Vector2{0.5f, 0.5f}));
        EXPECT_EQ(rect.anchorMax(), (platform::Vector2{0.5f, 0.5f}));
        const platform::Vector3 scale = coin.transform()->localScale(), place = coin.transform()->localPosition();
        EXPECT_TRUE(scale.x >= 0 && scale.x <= 0.1f) << scale.x;
        EXPECT_TRUE(scale.x == scale.y && scale.y == scale.z);
        for (float axis : {place.x, place.y}) {
            EXPECT_EQ(axis, std::floor(axis));
            EXPECT_TRUE(axis >= -80 && axis <= 79) << axis;
        }
        EXPECT_EQ(place.z, 0);
        places.insert({place.x, place.y});
    }
    EXPECT_GT(places.size(), 10u);  // scattered, not stacked
}

struct Flight {
    float mult;
    int credited;
    int perCoin;
};

class CoinFlight : public RewardTest, public ::testing::WithParamInterface<Flight> {};

TEST_P(CoinFlight, EachCoinArrivesOnTimeAddingItsShareUntilTheNextLevelDestroysTheLastTwo) {
    const Flight flight = GetParam();
    preferences.SetInt("GOLD", 1000);
    WinWith(flight.mult);
    platform::Ref<platform::GameObject> settled = TheGame().main_ui;

    Tap(Piece("OneButton"));
    const double clicked = platform::Time::time();
    EXPECT_EQ(preferences.GetInt("GOLD"), 1000 + flight.credited);
    EXPECT_EQ(TextOf("GoldText"), "1000");

    // The gold shown, each time it changes, until the next level replaces the overlay.
    std::vector<std::pair<double, std::string>> arrivals;
    double nextLevelAt = 0;
    std::string lastShown;
    for (int step = 0; step < 200 && !nextLevelAt; ++step) {
        std::string before = TextOf("GoldText");
        RunFrames(1);
        if (TheGame().main_ui != settled) {
            nextLevelAt = platform::Time::time() - clicked;
            lastShown = before;
        } else if (TextOf("GoldText") != before) {
            arrivals.emplace_back(platform::Time::time() - clicked, TextOf("GoldText"));
        }
    }

    // Coin i lands 0.7 + 0.045 i s after the click, on the first frame at or past that time: the tweens made
    // in the click's frame take their first step in the next frame. Coins 18 and 19 would land at 1.51 and 1.555 s, after the level change at 1.5 s.
    ASSERT_EQ(arrivals.size(), 18u);
    for (size_t i = 0; i < arrivals.size(); ++i) {
        SCOPED_TRACE(i);
        const double due = 0.7 + 0.045 * static_cast<double>(i);
        EXPECT_GE(arrivals[i].first, due - 1e-4);
        EXPECT_LT(arrivals[i].first, due + GameSession::frame - 1e-4);
        EXPECT_EQ(arrivals[i].second, std::to_string(1000 + flight.perCoin * static_cast<int>(i + 1)));
    }
    EXPECT_NEAR(nextLevelAt, 1.5, 1e-4);
    EXPECT_EQ(lastShown, std::to_string(1000 + 18 * flight.perCoin));
    EXPECT_EQ(settled.get(), nullptr);

    // The next level shows what is stored.
    RunFrames(1);
    EXPECT_EQ(TextOf("GoldText"), std::to_string(1000 + flight.credited));
    EXPECT_EQ(TextOf("LevelText"), "Level 2");
    EXPECT_EQ(CoinsInFlight(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Rewards, CoinFlight,
                         ::testing::Values(Flight{3.0f, 300, 15}, Flight{2.5f, 250, 13}, Flight{Cfg::mult[2], 121, 7}),
                         [](const auto& row) { return std::to_string(row.param.credited) + "Gold"; });

TEST_F(RewardTest, AWonLevelAdvancesTheStoredLevelAtOnceAndReportsTheLevelItFinished) {
    preferences.SetInt("LEVELID", 4);
    ShowFirstLevel();
    StartRace();
    EndRun(true, 2.5f);
    EXPECT_EQ(preferences.GetInt("LEVELID"), 5);
    EXPECT_EQ(LastReport(), (AnalyticsReport{AnalyticsReport::Event::LevelFinished, "4", true, 250}));
    EXPECT_TRUE(Overlay().isPass);
    EXPECT_FLOAT_EQ(Overlay().passGold, 250);
    // The label keeps the level just played, and comes down with its badge.
    EXPECT_EQ(TextOf("LevelText"), "Level 4");
}

TEST_F(RewardTest, AWonLevelWithoutABedPaysNothingFliesNoCoinsAndReportsScoreNought) {
    preferences.SetInt("GOLD", 70);
    WinWith(0);
    EXPECT_EQ(TextOf("PrizeText"), "0");
    EXPECT_EQ(LastReport(), (AnalyticsReport{AnalyticsReport::Event::LevelFinished, "1", true, 0}));

    Tap(Piece("OneButton"));
    EXPECT_EQ(CoinsInFlight(), 0u);
    EXPECT_EQ(preferences.GetInt("GOLD"), 70);
    RunSeconds(1.5f);
    RunFrames(1);
    EXPECT_EQ(TextOf("LevelText"), "Level 2");
    EXPECT_EQ(TextOf("GoldText"), "70");
}

TEST_F(RewardTest, ALostLevelReportsNoughtForTheLevelJustPlayedAndKeepsItsNumber) {
    preferences.SetInt("LEVELID", 3);
    preferences.SetInt("GOLD", 40);
    ShowFirstLevel();
    StartRace();
    EndRun(false, 1.5f);
    EXPECT_EQ(LastReport(), (AnalyticsReport{AnalyticsReport::Event::LevelFinished, "3", false, 0}));
    EXPECT_FALSE(Overlay().isPass);
    EXPECT_EQ(Overlay().passGold, 0);
    EXPECT_EQ(preferences.GetInt("LEVELID"), 3);
    EXPECT_EQ(preferences.GetInt("GOLD"), 40);
}

// A second click on the shown button, before the level changes, does nothing: one level entry, one credit.
class SecondClick : public RewardTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SecondClick, OnEitherButtonDoesNothing) {
    const bool won = GetParam();
    preferences.SetInt("GOLD", 10);
    ShowFirstLevel();
    StartRace();
    EndRun(won, 2.0f);
    RunUntilSettledFor(1.3);
    platform::testing::TraceFile trace;
    platform::Transform& button = Piece(won ? "OneButton" : "AgainButton");

    Tap(button);
    RunSeconds(0.3f);
    Tap(button);
    EXPECT_EQ(preferences.GetInt("GOLD"), won ? 210 : 10);
    EXPECT_LE(CoinsInFlight(), won ? 20u : 0u);

    // The retry waits 1 s, the next level 1.5 s.
    RunSeconds(won ? 1.1f : 0.6f);
    EXPECT_TRUE(trace.Events("level").empty());
    RunSeconds(0.15f);
    ASSERT_EQ(trace.Events("level").size(), 1u);
    EXPECT_EQ(trace.Events("level")[0]["args"]["level"], won ? 2 : 1);
    RunSeconds(2);
    EXPECT_EQ(trace.Events("level").size(), 1u);
    EXPECT_EQ(preferences.GetInt("GOLD"), won ? 210 : 10);
}

INSTANTIATE_TEST_SUITE_P(Buttons, SecondClick, ::testing::Bool(),
                         [](const auto& row) { return row.param ? "Next" : "Retry"; });

TEST_F(RewardTest, ALevelChangeMidFlightStopsTheCoinsWithoutCompletingThemAndLeavesOneOverlaysListeners) {
    preferences.SetInt("GOLD", 1000);
    WinWith(3);
    const size_t listeners = ListenerCount();
    Tap(Piece("OneButton"));
    RunSeconds(0.8f);
    ASSERT_GT(CoinsInFlight(), 0u);
    const std::string shown = TextOf("GoldText");
    std::vector<std::shared_ptr<platform::Tween>> tweens = Overlay().tweenList;

    auto count = [&](bool (platform::Tween::*state)() const) {
        size_t n = 0;
        for (const auto& tween : tweens) n += (tween.get()->*state)();
        return n;
    };
    // The screen's sequence and the three coins that have landed (at 0.7, 0.745 and 0.79 s) are done; the
    // pulses and seventeen coins still play.
    const size_t done = count(&platform::Tween::IsComplete);
    ASSERT_EQ(done, 4u);
    EXPECT_EQ(shown, "1045");

    TheGame().EnterLevel();
    EXPECT_EQ(count(&platform::Tween::IsActive), 0u);
    EXPECT_EQ(count(&platform::Tween::IsComplete), done);
    EXPECT_EQ(ListenerCount(), listeners);
    EXPECT_EQ(platform::GameObject::Find("gold"), nullptr);

    RunFrames(1);
    EXPECT_EQ(preferences.GetInt("GOLD"), 1300);
    EXPECT_EQ(TextOf("GoldText"), "1300");
    EXPECT_NE(shown, "1300");
}

}  // namespace
}  // namespace game::testing
