// Pausing the real game headless through the entry points the window uses: the pause service, which losing
// focus and Escape call, and a press and release on the pause panel's resume button, which the paused window
// hands to the canvases. Game time stands still while paused, the panel shows only then, and the run carries
// on with the same trace as a run that never paused.

#include "core/GameFixture.h"

#include "bot/Bot.h"
#include "core/TransformExtensions.h"
#include "platform/app/Pause.h"
#include "platform/app/Random.h"
#include "platform/app/Screen.h"
#include "platform/input/TouchInput.h"
#include "platform/ui/CanvasService.h"
#include "support/TraceFile.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace game::testing {
namespace {

using nlohmann::json;
using platform::testing::TraceFile;

constexpr uint64_t GameFrames = 900;

class PausedRun : public GameSession {
public:
    PausedRun() {
        platform::Random::InitState(4);
        LoadFirstScene();
        Launch().TestOpen = true;
        Launch().levelId = 1;
        engine.service<platform::TouchInput>().AddSource(std::make_unique<Bot>(Bot::Mode::Win));
    }

    platform::Pause& pause() { return engine.service<platform::Pause>(); }
    uint64_t gameFrames() { return engine.time().frameCount; }

    static platform::Transform& Piece(const std::string& name) {
        return Required(TransformExtensions::GetChildByName(Required(platform::GameObject::Find("PauseCanvas")).transform(), name));
    }
    static bool PanelShown() { return Piece("Panel").gameObject()->activeInHierarchy(); }

    // A press and a release of the paused window's pointer on the middle of the resume button.
    void PressResume() {
        platform::Vector3 middle = Piece("ResumeButton").position();  // canvas world space: pixels, y up
        platform::Vector2 at{middle.x, engine.service<platform::Screen>().size().y - middle.y};
        platform::CanvasService& canvases = engine.service<platform::CanvasService>();
        canvases.PointerDown(-1, at);
        canvases.PointerUp(-1, at);
    }
};

// The trace of a run of GameFrames frames of game time; `atFrame` is called before each frame is run, with
// the number of game frames run so far.
std::vector<json> Trace(const std::function<void(PausedRun&, uint64_t)>& atFrame) {
    TraceFile trace;
    PausedRun run;
    for (int calls = 0; run.gameFrames() < GameFrames && calls < 10000; ++calls) {
        atFrame(run, run.gameFrames());
        run.RunFrames(1);
    }
    EXPECT_EQ(run.gameFrames(), GameFrames) << "the run ended paused";
    return trace.Lines();
}

bool IsPauseLine(const json& line) {
    return line["kind"] == "event" && (line["event"] == "pause" || line["event"] == "resume");
}

TEST(PausedRun, StandsStillWhilePausedAndCarriesOnAsIfItHadNeverPaused) {
    std::vector<json> straight = Trace([](PausedRun&, uint64_t) {});

    std::vector<std::string> checks;
    platform::Vector3 runnerAt{0};
    double timeAt = 0;
    int waited = 0;
    std::vector<json> paused = Trace([&](PausedRun& run, uint64_t frame) {
        if (run.pause().paused()) {
            // Forty calls of frames that do not run, then the way out of this pause.
            EXPECT_EQ(run.engine.time().time, timeAt);
            EXPECT_EQ(Required(run.TheGame().players.at(0).get()).transform()->position(), runnerAt);
            EXPECT_TRUE(PausedRun::PanelShown());
            if (++waited < 40) return;
            waited = 0;
            if (frame < 400)
                run.PressResume();
            else
                run.pause().Toggle();
            checks.push_back(run.pause().paused() ? "still paused" : "resumed");
            EXPECT_FALSE(PausedRun::PanelShown());
            return;
        }
        EXPECT_FALSE(PausedRun::PanelShown());
        if (frame != 300 && frame != 600) return;
        // The window losing focus, then Escape.
        if (frame == 300)
            run.pause().Enter(platform::PauseReason::Focus);
        else
            run.pause().Toggle();
        runnerAt = Required(run.TheGame().players.at(0).get()).transform()->position();
        timeAt = run.engine.time().time;
        EXPECT_GE(run.TheGame().gameStatus, GameStatus::GAMING) << "the pause comes during the race";
    });
    EXPECT_EQ((std::vector<std::string>{"resumed", "resumed"}), checks);

    std::vector<json> pauses, rest;
    for (json& line : paused) (IsPauseLine(line) ? pauses : rest).push_back(std::move(line));
    ASSERT_EQ(pauses.size(), 4u);
    EXPECT_EQ(pauses[0]["args"]["reason"], "focus");
    EXPECT_EQ(pauses[2]["args"]["reason"], "player");
    for (size_t i = 0; i < 4; i += 2) {
        EXPECT_EQ(pauses[i]["event"], "pause");
        EXPECT_EQ(pauses[i + 1]["event"], "resume");
        EXPECT_EQ(pauses[i]["frame"], pauses[i + 1]["frame"]) << "no game frame ran while paused";
        EXPECT_EQ(pauses[i]["time"], pauses[i + 1]["time"]);
    }
    EXPECT_GT(rest.size(), 20u);
    EXPECT_TRUE(rest == straight) << "the paused run's trace differs from the straight one";
}

}  // namespace
}  // namespace game::testing
