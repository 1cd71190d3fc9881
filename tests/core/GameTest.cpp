// The game controller on the real first scene: start-up, the status machine, the cameras, and retries.

#include "GameFixture.h"

#include "platform/app/Time.h"
#include "platform/render/CameraBrain.h"
#include "platform/scene/World.h"
#include "runners/PlayerCharactor.h"
#include "support/TraceFile.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace game::testing {
namespace {

using platform::testing::TraceFile;

// Records when an event arrives.
struct Arrivals {
    // In game seconds, one entry for each event heard, so the size also tells how often it came.
    std::vector<double> times;
    void Arrive(const EventArgs& /*args*/) { times.push_back(platform::Time::time()); }
};

// Looks the runner up on each call, so a test need not hold a reference across a change of level.
// Throws when there is none, which ends the test with a message instead of a null access.
PlayerCharactor& Runner() {
    Game& game = Required(Game::Instance());
    if (game.players.empty() || !game.players[0]) throw std::logic_error("no runner");
    auto* runner = game.players[0]->GetComponent<PlayerCharactor>();
    if (!runner) throw std::logic_error("the runner has no PlayerCharactor");
    return *runner;
}

platform::CameraBrain& Brain() {
    platform::GameObject* camera = platform::GameObject::Find("Main Camera");
    // A missing camera and a camera without a brain end in the same error.
    auto* brain = camera ? camera->GetComponent<platform::CameraBrain>() : nullptr;
    if (!brain) throw std::logic_error("no camera brain");
    return *brain;
}

class GameTest : public GameFixture {};

TEST_F(GameTest, StartsWithTheServicesInOrderThenEntersLevelOneWaitingOnTheIntroCamera) {
    // Made before the scene is loaded, because the services are created during the load.
    TraceFile trace;
    LoadFirstScene();
    RunFrames(1);

    std::vector<std::string> services;
    for (const auto& event : trace.Events("service")) {
        EXPECT_EQ(event["frame"], 0) << "created before any first frame";
        services.push_back(event["args"]["name"]);
    }
    EXPECT_EQ(services, (std::vector<std::string>{"GameLaunch", "ResManager", "SaveManager", "EventManager",
                                                  "DataManager", "Game"}));

    // After the services, in this order: the frame rate, the intro camera cut in, the analytics start, the level.
    std::vector<std::string> story;
    // Calls and events are gathered in one pass over the trace, so their order relative to each
    // other is checked too. Calls add their name and level; events not named here are left out.
    for (const auto& line : trace.Lines()) {
        if (line["kind"] == "call") story.push_back(std::string(line["call"]) + " " + std::string(line["args"]["level"]));
        if (line["kind"] != "event") continue;
        const auto& args = line["args"];
        if (line["event"] == "frame_rate") story.push_back("fps " + std::to_string(int(args["fps"])));
        if (line["event"] == "status") story.push_back(std::string(args["from"]) + ">" + std::string(args["to"]));
        if (line["event"] == "camera")
            story.push_back("camera " + std::to_string(int(args["type"])) + " blend " + std::to_string(double(args["blend"])));
        if (line["event"] == "level")
            story.push_back("level " + std::to_string(int(args["level"])) + " map " + std::to_string(int(args["map"])));
    }
    // The status starts as WAITIING and passes through NONE, so entering the level is a real
    // change of status and brings the intro camera.
    EXPECT_EQ(story, (std::vector<std::string>{"fps 60", "WAITIING>NONE", "NONE>WAITIING", "camera 0 blend 0.000000",
                                               "LevelStarted 1", "level 1 map 1"}));
    EXPECT_EQ(engine.targetFrameRate(), 60);
    EXPECT_EQ(TheGame().gameStatus, GameStatus::WAITIING);
    EXPECT_EQ(Brain().defaultBlend, 0);
    EXPECT_EQ(TheGame().level->name(), "level1");
    EXPECT_EQ(Runner().charactorStatus, CharactorStatus::IDLE);
    EXPECT_FALSE(Runner().isCanMove);
}

TEST_F(GameTest, StartGameOnTheBusStartsTheRaceBlendingToTheRaceCameraOverTwoSeconds) {
    StartGame();
    RunSeconds(0.5f);
    // Started after the first level is in place, so the only camera change it holds is the one
    // caused by the event.
    TraceFile trace;
    Bus().Emit(CTEventType::START_GAME);

    EXPECT_EQ(TheGame().gameStatus, GameStatus::GAMING);
    ASSERT_EQ(trace.Events("camera").size(), 1u);
    EXPECT_EQ(trace.Events("camera")[0]["args"]["type"], 1);
    EXPECT_EQ(trace.Events("camera")[0]["args"]["blend"], 2.0);
    EXPECT_TRUE(Runner().isCanMove);
    EXPECT_EQ(Runner().charactorStatus, CharactorStatus::RUN);

    RunSeconds(1);
    EXPECT_EQ(Brain().activeVirtualCamera(), TheGame().GetCineCamera(1));
    EXPECT_TRUE(Brain().isBlending());
    // One second into a blend of two seconds the weight is about one half; the tolerance allows
    // for whole frames.
    EXPECT_NEAR(Brain().blendWeight(), 0.5f, 0.05f);
    // That makes 2.05 seconds in all, just past the end of the blend.
    RunSeconds(1.05f);
    EXPECT_FALSE(Brain().isBlending());
}

TEST_F(GameTest, TheEndOfARunRequestedEveryFrameSettlesOnceASecondAfterTheFirstRequest) {
    StartGame();
    Bus().Emit(CTEventType::START_GAME);
    RunSeconds(0.5f);
    Arrivals gameOver;
    Bus().On(CTEventType::GAME_OVER, EventManager::CallBack::Bind(&gameOver, &Arrivals::Arrive));

    double firstRequest = platform::Time::time();
    // At 60 frames a second this is three seconds of requests. If each one restarted the wait, the
    // event would not come in that time; if each one started a wait of its own, it would come more
    // than once.
    for (int i = 0; i < 180; ++i) {
        TheGame().SetGameStatus(GameStatus::READY_SETTLE);
        RunFrames(1);
    }
    ASSERT_EQ(gameOver.times.size(), 1u);
    // The small allowance covers rounding in the summed frame times, and the upper bound allows
    // one frame of lateness.
    EXPECT_GE(gameOver.times[0] - firstRequest, 1.0 - 1e-6);
    EXPECT_LT(gameOver.times[0] - firstRequest, 1.0 + frame);
    EXPECT_EQ(TheGame().gameStatus, GameStatus::SETTLE);

    // Nothing moves the status back within a level.
    TheGame().SetGameStatus(GameStatus::GAMING);
    EXPECT_EQ(TheGame().gameStatus, GameStatus::SETTLE);
}

TEST_F(GameTest, GamingRequestedTwiceStartsTheRunnersAndSwitchesTheCameraOnce) {
    StartGame();
    TraceFile trace;
    TheGame().SetGameStatus(GameStatus::GAMING);
    // Set by hand as a marker: starting the runners a second time would turn it back to true.
    Runner().isCanMove = false;
    TheGame().SetGameStatus(GameStatus::GAMING);
    EXPECT_FALSE(Runner().isCanMove);
    EXPECT_EQ(trace.Events("camera").size(), 1u);
    EXPECT_EQ(trace.Events("status").size(), 1u);
}

TEST_F(GameTest, ALevelEnteredBeforeTheSettlementIsNotSettledByTheLevelBefore) {
    StartGame();
    TheGame().SetGameStatus(GameStatus::GAMING);
    TheGame().SetGameStatus(GameStatus::READY_SETTLE);
    RunSeconds(0.5f);
    // The settlement was due one second after the request, so half a second of it is left when the
    // new level begins. The second that follows runs past that moment, and the status must still
    // be WAITIING.
    TheGame().EnterLevel();
    RunSeconds(1);
    EXPECT_EQ(TheGame().gameStatus, GameStatus::WAITIING);
}

TEST_F(GameTest, TheCamerasSortIntoIntroRaceDeathVictoryAndAllFollowAndLookAtTheRunner) {
    StartGame();
    const char* expected[] = {"Intro", "Race", "Death", "Victory"};
    platform::Transform* runner = Runner().transform();
    for (int type = 0; type < 4; ++type) {
        platform::VirtualCamera* camera = TheGame().GetCineCamera(type);
        ASSERT_NE(camera, nullptr) << type;
        // The camera type is an index into the cameras sorted by name, and each name must contain
        // the expected word.
        EXPECT_NE(camera->gameObject()->name().find(expected[type]), std::string::npos) << camera->gameObject()->name();
        EXPECT_EQ(camera->follow.get(), runner);
        EXPECT_EQ(camera->lookAt.get(), runner);
        // Only the intro camera is active while the level waits for its start.
        EXPECT_EQ(camera->gameObject()->activeSelf(), type == 0);
    }
    // An index past the last camera gives null.
    EXPECT_EQ(TheGame().GetCineCamera(4), nullptr);
}

TEST_F(GameTest, EnteringALevelAHundredTimesKeepsTheObjectAndListenerCountsOfTheFirstEntry) {
    StartGame();
    // Extra frames let the first level settle before counting; the same number follows the last
    // entry, so both counts are taken in the same state.
    RunFrames(2);
    size_t objects = engine.world().objectCount(), listeners = ListenerCount();
    // Without this, two counts of zero would pass as equal.
    ASSERT_GT(listeners, 0u);
    for (int retry = 0; retry < 100; ++retry) {
        TheGame().EnterLevel();
        RunFrames(1);
    }
    RunFrames(2);
    EXPECT_EQ(engine.world().objectCount(), objects);
    EXPECT_EQ(ListenerCount(), listeners);
    // The list of players is filled anew for each level and does not grow with the retries.
    EXPECT_EQ(TheGame().players.size(), 1u);
}

TEST_F(GameTest, AMapPlayedOnceIsCopiedFromTheSameTemplateAfterEveryOtherMap) {
    StartGame();
    // With this on, the map to enter is taken from levelId, which lets the test choose it.
    Launch().TestOpen = true;
    auto enter = [&](int map) {
        Launch().levelId = map;
        TheGame().EnterLevel();
        RunFrames(1);
        // The level in play is a copy; this is the template it was made from.
        return platform::Ref<platform::GameObject>(Required(TheGame().level.get()).instantiatedFrom());
    };
    platform::Ref<platform::GameObject> first = enter(5);
    ASSERT_NE(first.get(), nullptr);
    for (int other = 1; other <= 4; ++other) enter(other);
    // The order is map 5, then 1 to 4, then 5 again. A template read from its file a second time
    // would be a different object.
    EXPECT_EQ(enter(5).get(), first.get()) << "the map's template stayed loaded, not read from its file again";
    EXPECT_EQ(TheGame().level->name(), "level5");
}

}  // namespace
}  // namespace game::testing
