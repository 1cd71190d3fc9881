// The settlement screens on the real overlay, sampled at known times after the end of a run: the banner,
// the title, the prize panel and the buttons in their order and eases, their pulses, and the panel's fade.

#include "OverlayFixture.h"

#include "platform/tween/Ease.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace game::testing {
namespace {

using platform::Ease;

enum class Seen { Drop, Scale, Alpha };

// What a piece shows `at` seconds after the settlement started: how far the banner or the level badge has come
// down from where it stood, a piece's uniform scale, or the settlement panel's alpha.
struct Sample {
    double at;
    const char* piece;
    Seen seen;
    float expected;
    float tolerance = 1e-3f;
};

// A pulse starts on the frame after its piece has grown, so it may lag its timeline by one frame's change at
// its fastest: the title shrinks by 0.2 in 1 s, a button by 0.1.
constexpr float TitlePulseFrame = 0.0035f, ButtonPulseFrame = 0.002f;

float Eased(Ease ease, float t) { return platform::Evaluate(ease, t); }

class SettlementTimingTest : public OverlayFixture {
protected:
    void Check(bool won, std::vector<Sample> samples) {
        ShowFirstLevel();
        StartRace();
        std::map<std::string, float> startY;
        for (const char* moving : {"TopImage", "ImageLevel"}) startY[moving] = Piece(moving).localPosition().y;
        EndRun(won, 2.5f);
        std::stable_sort(samples.begin(), samples.end(), [](const Sample& a, const Sample& b) { return a.at < b.at; });
        for (const Sample& sample : samples) {
            RunUntilSettledFor(sample.at);
            SCOPED_TRACE(std::string(sample.piece) + " at " + std::to_string(sample.at));
            platform::Transform& piece = Piece(sample.piece);
            switch (sample.seen) {
            case Seen::Drop:
                EXPECT_NEAR(startY.at(sample.piece) - piece.localPosition().y, sample.expected, 0.05f);
                break;
            case Seen::Scale:
                EXPECT_NEAR(piece.localScale().x, sample.expected, sample.tolerance);
                EXPECT_EQ(piece.localScale().x, piece.localScale().y);
                EXPECT_TRUE(piece.gameObject()->activeInHierarchy());
                break;
            case Seen::Alpha:
                EXPECT_NEAR(Required(piece.gameObject()->GetComponent<platform::CanvasGroup>()).alpha, sample.expected,
                            1e-3f);
                break;
            }
        }
    }
};

TEST_F(SettlementTimingTest, TheWonScreenDropsTheBannerThenGrowsTitlePrizeAndButtonOneAfterAnotherAndPulses) {
    const float bounceHalf = Eased(Ease::OutBounce, 0.5f), sineHalf = Eased(Ease::OutSine, 0.5f);
    Check(true, {
                    // The banner drops 226 units in 0.4 s with a bounce.
                    {0, "TopImage", Seen::Drop, 0},
                    {0.1, "TopImage", Seen::Drop, 226 * Eased(Ease::OutBounce, 0.25f)},
                    {0.2, "TopImage", Seen::Drop, 226 * bounceHalf},
                    {0.4, "TopImage", Seen::Drop, 226},
                    {3, "TopImage", Seen::Drop, 226},
                    // The title grows from 0.4 to 0.7 s, then pulses to 1.2 and back every 2.4 s.
                    {0, "Flag", Seen::Scale, 0},
                    {0.4, "Flag", Seen::Scale, 0},
                    {0.55, "Flag", Seen::Scale, sineHalf},
                    {0.7, "Flag", Seen::Scale, 1},
                    {1.3, "Flag", Seen::Scale, 1.1f, TitlePulseFrame},
                    {1.9, "Flag", Seen::Scale, 1.2f, TitlePulseFrame},
                    {2.0, "Flag", Seen::Scale, 1.2f, TitlePulseFrame},
                    {2.5, "Flag", Seen::Scale, 1.1f, TitlePulseFrame},
                    {3.0, "Flag", Seen::Scale, 1, TitlePulseFrame},
                    {3.1, "Flag", Seen::Scale, 1, TitlePulseFrame},
                    {3.7, "Flag", Seen::Scale, 1.1f, TitlePulseFrame},
                    {4.3, "Flag", Seen::Scale, 1.2f, TitlePulseFrame},
                    {5.5, "Flag", Seen::Scale, 1, TitlePulseFrame},
                    // The prize panel from 0.7 to 1.0 s, overshooting on the way.
                    {0, "PrizeBgImage", Seen::Scale, 0},
                    {0.7, "PrizeBgImage", Seen::Scale, 0},
                    {0.85, "PrizeBgImage", Seen::Scale, Eased(Ease::OutBack, 0.5f)},
                    {1.0, "PrizeBgImage", Seen::Scale, 1},
                    {3.0, "PrizeBgImage", Seen::Scale, 1},
                    // The next button from 1.0 to 1.3 s, then pulses to 1.1 and back every 2.2 s.
                    {0, "OneButton", Seen::Scale, 0},
                    {1.0, "OneButton", Seen::Scale, 0},
                    {1.15, "OneButton", Seen::Scale, sineHalf},
                    {1.3, "OneButton", Seen::Scale, 1},
                    {1.8, "OneButton", Seen::Scale, 1.05f, ButtonPulseFrame},
                    {2.3, "OneButton", Seen::Scale, 1.1f, ButtonPulseFrame},
                    {2.4, "OneButton", Seen::Scale, 1.1f, ButtonPulseFrame},
                    {2.9, "OneButton", Seen::Scale, 1.05f, ButtonPulseFrame},
                    {3.4, "OneButton", Seen::Scale, 1, ButtonPulseFrame},
                    {3.5, "OneButton", Seen::Scale, 1, ButtonPulseFrame},
                    {4.0, "OneButton", Seen::Scale, 1.05f, ButtonPulseFrame},
                    {4.5, "OneButton", Seen::Scale, 1.1f, ButtonPulseFrame},
                    {5.7, "OneButton", Seen::Scale, 1, ButtonPulseFrame},
                    // The level badge comes down 150 units at once.
                    {0, "ImageLevel", Seen::Drop, 150},
                    {5.7, "ImageLevel", Seen::Drop, 150},
                    // The panel fades in over 0.5 s.
                    {0, "Settle", Seen::Alpha, 0},
                    {0.25, "Settle", Seen::Alpha, Eased(Ease::OutQuad, 0.5f)},
                    {0.5, "Settle", Seen::Alpha, 1},
                });
    EXPECT_FALSE(Shown("TryImage"));
    EXPECT_FALSE(Shown("AgainButton"));
}

TEST_F(SettlementTimingTest, TheLostScreenHasItsBannerInPlaceOnTheFirstUpdateAndPopsItsFourPiecesInTogether) {
    const float backHalf = Eased(Ease::OutBack, 0.5f);
    const double firstUpdate = GameSession::frame;
    std::vector<Sample> samples{
        {0, "TopImage", Seen::Drop, 0},
        {firstUpdate, "TopImage", Seen::Drop, 226},
        {2, "TopImage", Seen::Drop, 226},
        {0, "Settle", Seen::Alpha, 0},
        {0.25, "Settle", Seen::Alpha, Eased(Ease::OutQuad, 0.5f)},
        {0.5, "Settle", Seen::Alpha, 1},
        // Then only the retry button pulses.
        {0.9, "AgainButton", Seen::Scale, 1.05f, ButtonPulseFrame},
        {1.4, "AgainButton", Seen::Scale, 1.1f, ButtonPulseFrame},
        {1.5, "AgainButton", Seen::Scale, 1.1f, ButtonPulseFrame},
        {2.0, "AgainButton", Seen::Scale, 1.05f, ButtonPulseFrame},
        {2.5, "AgainButton", Seen::Scale, 1, ButtonPulseFrame},
        {2.6, "AgainButton", Seen::Scale, 1, ButtonPulseFrame},
        {3.1, "AgainButton", Seen::Scale, 1.05f, ButtonPulseFrame},
        {3.6, "AgainButton", Seen::Scale, 1.1f, ButtonPulseFrame},
        {4.8, "AgainButton", Seen::Scale, 1, ButtonPulseFrame},
        {0, "ImageLevel", Seen::Drop, 150},
        {4.8, "ImageLevel", Seen::Drop, 150},
        {1.5, "Flag", Seen::Scale, 1},
    };
    for (const char* piece : {"Flag", "LevelText", "TryImage", "AgainButton"}) {
        samples.push_back({0, piece, Seen::Scale, 0});
        samples.push_back({0.2, piece, Seen::Scale, backHalf});
        samples.push_back({0.4, piece, Seen::Scale, 1});
    }
    Check(false, samples);
    EXPECT_FALSE(Shown("PrizeBgImage"));
    EXPECT_FALSE(Shown("OneButton"));
}

}  // namespace
}  // namespace game::testing
