// The HUD's progress bar on the shipped maps played by the built-in player: hidden until the first touch,
// its fill read off the drawn rectangles against the way the runner has actually run (the sum of its steps
// along its own heading, over that sum at the finish line), and hidden again at the settlement.

#include "core/GameFixture.h"

#include "bot/Bot.h"
#include "core/TransformExtensions.h"
#include "platform/app/Random.h"
#include "platform/input/TouchInput.h"
#include "platform/physics/Collider.h"
#include "platform/ui/RectTransform.h"
#include "runners/PlayerCharactor.h"
#include "ui/ProgressBar.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace game::testing {
namespace {

class ProgressBarRun : public GameFixture, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        platform::Random::InitState(1);
        LoadFirstScene();
        Launch().TestOpen = true;
        Launch().levelId = GetParam();
        engine.service<platform::TouchInput>().AddSource(std::make_unique<Bot>(Bot::Mode::Win));
        RunFrames(2);
    }

    static platform::Transform& Piece(const std::string& name) {
        return Required(TransformExtensions::GetChildByName(Required(TheGame().main_ui.get()).transform(), name));
    }
    static ProgressBar& Bar() { return Required(Piece("ProgressBar").gameObject()->GetComponent<ProgressBar>()); }
    static bool Shown() { return Piece("Bar").gameObject()->activeInHierarchy(); }
    // The part of the track that the fill covers, as drawn.
    static float Fill() {
        auto width = [](const platform::Transform& piece) {
            return Required(platform::RectTransformOf(*piece.gameObject())).laidOutRect().size.x;
        };
        platform::Transform& fill = Piece("Fill");
        return width(fill) / width(Required(fill.parent()));
    }
    static PlayerCharactor& Runner() {
        return Required(Required(TheGame().players.at(0).get()).GetComponent<PlayerCharactor>());
    }
    // Whether `at` lies on or past the finish line, along the way the line faces.
    static bool PastFinishLine(platform::Vector3 at) {
        for (platform::Collider* collider : TheGame().level->GetComponentsInChildren<platform::Collider>(true)) {
            if (!collider->gameObject()->CompareTag("finish")) continue;
            platform::Transform& line = *collider->transform();
            return glm::dot(at - line.position(), line.forward()) >= 0;
        }
        throw std::logic_error("the level has no finish line");
    }
};

TEST_P(ProgressBarRun, FillsWithTheRunnersWayToTheFinishLineWithinOnePercentAndHidesAtTheSettlement) {
    EXPECT_FALSE(Shown()) << "no bar before the first touch";
    EXPECT_EQ(Required(Piece("LevelNumber").gameObject()->GetComponent<platform::Text>()).text, "1");
    EXPECT_EQ(Required(Piece("NextLevelNumber").gameObject()->GetComponent<platform::Text>()).text, "2");

    struct Sample {
        float run, fill;
    };
    std::vector<Sample> samples;
    float run = 0;
    platform::Vector3 last = Runner().transform()->position();
    for (int i = 0; i < 6000 && !PastFinishLine(last); ++i) {
        RunFrames(1);
        platform::Vector3 now = Runner().transform()->position(), heading = Runner().transform()->forward();
        heading.y = 0;
        run += glm::dot(now - last, glm::normalize(heading));
        last = now;
        if (TheGame().gameStatus < GameStatus::GAMING) continue;
        ASSERT_TRUE(Shown()) << "the bar shows during the race, at " << run << " units";
        samples.push_back({run, Fill()});
    }
    ASSERT_TRUE(PastFinishLine(last)) << "the bot reaches the finish line";
    ASSERT_GT(samples.size(), 600u);

    float worst = 0, biggestStep = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        worst = std::max(worst, std::abs(samples[i].fill - samples[i].run / run));
        if (i) biggestStep = std::max(biggestStep, std::abs(samples[i].fill - samples[i - 1].fill));
    }
    EXPECT_LE(worst, 0.01f) << "the fill strays from the runner's progress";
    EXPECT_LE(biggestStep, 0.005f) << "the fill jumps";
    EXPECT_LE(samples.front().fill, 0.01f);
    EXPECT_GE(samples.back().fill, 0.99f);
    EXPECT_FLOAT_EQ(Bar().progress, samples.back().fill);

    for (int i = 0; i < 6000 && TheGame().gameStatus < GameStatus::SETTLE; ++i) RunFrames(1);
    ASSERT_EQ(TheGame().gameStatus, GameStatus::SETTLE);
    RunFrames(1);
    EXPECT_FALSE(Shown()) << "the bar hides at the settlement";
}

// A straight course, and one that turns right and then left.
INSTANTIATE_TEST_SUITE_P(Maps, ProgressBarRun, ::testing::Values(1, 4),
                         [](const auto& map) { return "Map" + std::to_string(map.param); });

}  // namespace
}  // namespace game::testing
