// The soak's checks on the real game: a level entry that leaves something behind is named.

#include "core/GameFixture.h"

#include "bot/SoakCheck.h"
#include "core/GameLaunch.h"
#include "platform/scene/World.h"

namespace game::testing {
namespace {

// Something for the bus to hold on to. The handler does nothing, because only its staying
// registered matters.
struct Leftover {
    void Hear(const EventArgs& /*args*/) {}
};

class SoakCheckTest : public GameFixture {};

TEST_F(SoakCheckTest, EntriesThatLeaveNothingBehindPassAndTheFirstLeftoverIsNamed) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas below cannot capture anything; the listener
        // they may need is passed in.
        void (*leave)(Leftover& listener);
        const char* named;
    };
    const Case cases[] = {
        {"a listener", [](Leftover& l) { Bus().On(CTEventType::SETUP, EventManager::CallBack::Bind(&l, &Leftover::Hear)); },
         "bus listeners where the first entry had"},
        {"an object", [](Leftover&) { platform::GameObject::Create("Forgotten"); }, "objects where the first entry of this map had"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own session, so that what one leaves behind is not counted in the
        // next.
        GameSession session;
        session.LoadFirstScene();
        SoakCheck soak;
        session.RunFrames(1);
        // The first scene's level is entry 1, so three more make 4, and the entry after the
        // leftover is the fifth, which the message must name.
        for (int entry = 0; entry < 3; ++entry) TheGame().EnterLevel();
        EXPECT_FALSE(soak.failure()) << *soak.failure();
        EXPECT_EQ(soak.levelsEntered(), 4);
        Leftover listener;
        c.leave(listener);
        TheGame().EnterLevel();
        ASSERT_TRUE(soak.failure());
        EXPECT_NE(soak.failure()->find("level entry 5 (level 1, map 1): "), std::string::npos) << *soak.failure();
        EXPECT_NE(soak.failure()->find(c.named), std::string::npos) << *soak.failure();
        EXPECT_TRUE(session.engine.quitRequested());
    }
}

// The first build and play of a map grow the heap for good; the growth that counts is the one after every map
// entered so far was built and played.
TEST_F(SoakCheckTest, TheMemoryBaselineIsEntryTenOrTheOneAfterALaterFirstBuildOfAMap) {
    LoadFirstScene();
    int64_t readings = 0;
    // Each call returns the number of calls so far, so the kilobytes tell which reading became the
    // baseline.
    SoakCheck soak([&readings] { return ResidentMemory{++readings, readings}; });
    RunFrames(1);
    GameLaunch& launch = *GameLaunch::Instance();
    launch.TestOpen = true;
    auto enter = [&](int map) {
        launch.levelId = map;
        TheGame().EnterLevel();
    };
    // Maps 1 and 2 take turns: entry 2 is map 1, entry 3 is map 2, and so on to entry 11, which is
    // map 2.
    for (int entry = 2; entry <= 11; ++entry) enter(1 + entry % 2);
    EXPECT_EQ(soak.baselineEntry(), 10);
    ASSERT_TRUE(soak.residentAtBaseline());
    EXPECT_EQ(soak.residentAtBaseline()->kilobytes, 1);
    // Entry 12 builds map 3 for the first time, so the baseline moves to entry 13 with the second
    // reading. Entry 14 brings no new map and leaves it there.
    enter(3);
    enter(1);
    EXPECT_EQ(soak.baselineEntry(), 13) << "map 3 was built for the first time at entry 12";
    EXPECT_EQ(soak.residentAtBaseline()->kilobytes, 2);
    enter(1);
    EXPECT_EQ(soak.baselineEntry(), 13);
    EXPECT_FALSE(soak.failure()) << *soak.failure();
}

TEST_F(SoakCheckTest, AStatusThatMovesBackIsNamed) {
    LoadFirstScene();
    SoakCheck soak;
    RunFrames(1);
    TheGame().SetGameStatus(GameStatus::GAMING);
    // The event is written by hand while the game itself stays in GAMING, so the check has only
    // the trace to go by.
    platform::Trace::Event("status", {{"from", "GAMING"}, {"to", "WAITIING"}});
    ASSERT_TRUE(soak.failure());
    EXPECT_NE(soak.failure()->find("the status went back from GAMING to WAITIING"), std::string::npos);
}

}  // namespace
}  // namespace game::testing
