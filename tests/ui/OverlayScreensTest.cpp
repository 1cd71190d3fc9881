// The overlay drawn offscreen over the real game at two phone sizes: the guide while waiting, the won
// screen complete, the reward's coins in flight and the lost screen, each read back where its pieces lie;
// the race's progress bar on a phone with a notch, and the pause panel over the race.
// The pictures go to a temporary folder, or to the folder that MEDEVAC_UI_SHOTS names, to be looked at.

#include "OverlayFixture.h"

#include "platform/app/Pause.h"
#include "platform/render/Display.h"
#include "platform/render/RenderService.h"
#include "platform/ui/RectTransform.h"
#include "support/TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace game::testing {
namespace {

struct Phone {
    int width, height;
};

class OverlayScreens : public OverlayFixture, public ::testing::WithParamInterface<Phone> {
protected:
    void SetUp() override {
        OverlayFixture::SetUp();
        platform::WindowSettings settings;
        settings.width = GetParam().width;
        settings.height = GetParam().height;
        settings.offscreen = true;
        std::string error;
        display_ = platform::Display::Open(engine, settings, error);
        if (!display_) GTEST_SKIP() << "no GL context can be made here: " << error;
        render().SetDrawing(false);
        if (const char* kept = std::getenv("MEDEVAC_UI_SHOTS")) shots_ = kept;
    }
    void TearDown() override { display_.reset(); }

    platform::RenderService& render() { return engine.service<platform::RenderService>(); }

    // Draws the next frame and writes it as `name`-WIDTHxHEIGHT.png.
    void Shoot(const std::string& name) {
        render().SetDrawing(true);
        RunFrames(1);
        render().SetDrawing(false);
        Save(name);
    }
    // Draws the scene as it stands, with no frame run, as a paused window does, and writes it.
    void ShootAsItStands(const std::string& name) {
        render().SetDrawing(true);
        render().Draw();
        render().SetDrawing(false);
        Save(name);
    }
    void Save(const std::string& name) {
        std::string error;
        auto file = shots_ / (name + "-" + std::to_string(GetParam().width) + "x" +
                              std::to_string(GetParam().height) + ".png");
        ASSERT_TRUE(display_->SaveScreenshot(file, error)) << error;
        pixels_ = display_->renderer().ReadPixels();
    }

    // The colour of the last shot at a point of the canvas world (screen pixels, y up).
    platform::Color At(platform::Vector2 point) const {
        int x = static_cast<int>(point.x), y = GetParam().height - 1 - static_cast<int>(point.y);
        size_t at = (static_cast<size_t>(y) * static_cast<size_t>(GetParam().width) + static_cast<size_t>(x)) * 4;
        return {pixels_[at] / 255.0f, pixels_[at + 1] / 255.0f, pixels_[at + 2] / 255.0f, 1};
    }
    // A point of a piece, `offset` canvas units from its middle.
    platform::Vector2 On(const std::string& piece, platform::Vector2 offset = {0, 0}) const {
        platform::Vector3 middle = Piece(piece).position();
        float scale = static_cast<float>(GetParam().width) / 1080;
        return {middle.x + offset.x * scale, middle.y + offset.y * scale};
    }
    // How many pixels of the shot are the reward's violet.
    int VioletPixels() const {
        int count = 0;
        for (size_t at = 0; at + 3 < pixels_.size(); at += 4)
            count += pixels_[at + 2] > pixels_[at + 1] + 90 && pixels_[at] > pixels_[at + 1] + 50;
        return count;
    }

    std::unique_ptr<platform::Display> display_;
    platform::testing::TempFolder folder_;
    std::filesystem::path shots_ = folder_.path();
    std::vector<uint8_t> pixels_;
};

TEST_P(OverlayScreens, TheGuideTheWonScreenTheCoinsAndTheLostScreenLieWhereTheirPiecesAre) {
    ShowFirstLevel();
    RunSeconds(1);
    Shoot("waiting");
    platform::Color badge = At(On("ImageLevel", {-120, 0}));
    EXPECT_GT(badge.b, badge.r + 0.2f);  // the navy level badge
    platform::Color glove = At(On("FingerImage", {0, -20}));
    EXPECT_GT(glove.r + glove.g + glove.b, 2.4f);  // the white glove just below the fingertip
    EXPECT_GT(VioletPixels(), 0);  // the coin on the gold count

    StartRace();
    RunSeconds(2);
    Data().mult = 3;
    Runner().Win();
    RunSeconds(1);  // the settlement follows the end of the run a second later
    RunSeconds(1.3f);
    Shoot("won");
    platform::Color banner = At(On("TopImage", {300, -30}));
    EXPECT_GT(banner.g, banner.r + 0.2f);
    platform::Color next = At(On("OneButton", {-195, 30}));  // its lit upper half, left of the label
    EXPECT_GT(next.g, next.b + 0.2f);

    int violetBefore = VioletPixels();
    Tap(Piece("OneButton"));
    RunSeconds(0.85f);
    Shoot("coins");
    EXPECT_GT(VioletPixels(), violetBefore + 200);  // sixteen coins on their way up to the gold count

    RunSeconds(0.7f);  // the next level
    StartRace();
    RunSeconds(1);
    Runner().SetDie();
    RunSeconds(2);
    Shoot("lost");
    platform::Color lost = At(On("TopImage", {300, -30}));
    EXPECT_GT(lost.r, lost.g + 0.3f);
    platform::Color retry = At(On("AgainButton", {-195, 30}));
    EXPECT_GT(retry.r, retry.b + 0.3f);
}

TEST_P(OverlayScreens, TheSettingsPanelShowsItsSwitchesOverTheWaitingRun) {
    ShowFirstLevel();
    RunSeconds(0.5f);
    Tap(Piece("SettingsButton"));
    Tap(*TransformExtensions::GetChildByName(&Piece("Music"), "Switch"));
    Shoot("settings");
    platform::Color gear = At(On("SettingsButton", {0, 38}));  // the navy ring above the gear
    EXPECT_GT(gear.b, gear.r + 0.2f);
    platform::Color on = At(On("Sound", {220 - 45, 0})), off = At(On("Music", {220 + 45, 0}));
    EXPECT_GT(on.g, on.r + 0.2f) << "the sound switch, green left of its knob";
    EXPECT_LT(std::max({off.r, off.g, off.b}) - std::min({off.r, off.g, off.b}), 0.15f) << "the music switch, grey";
    platform::Color knob = At(On("Music", {220 - 45, 0}));
    EXPECT_GT(knob.r + knob.g + knob.b, 2.6f) << "its white knob at the left";
    // The whole panel on the screen.
    for (platform::Vector2 corner : {On("Board", {-380, -430}), On("Board", {380, 430})}) {
        EXPECT_GE(std::min(corner.x, corner.y), 0);
        EXPECT_LE(corner.x, static_cast<float>(GetParam().width));
        EXPECT_LE(corner.y, static_cast<float>(GetParam().height));
    }
}

// The middle of a piece of the pause panel, in the canvas world (screen pixels, y up).
platform::Vector2 PausePiece(const std::string& name) {
    platform::GameObject& canvas = Required(platform::GameObject::Find("PauseCanvas"));
    platform::Vector3 middle = Required(TransformExtensions::GetChildByName(canvas.transform(), name)).position();
    return {middle.x, middle.y};
}

bool Greenish(platform::Color c) { return c.g > c.r + 0.25f && c.g > c.b + 0.15f; }

TEST_P(OverlayScreens, TheProgressBarKeepsToTheSafeAreaAndThePausePanelCoversTheRace) {
    // A phone with a notch at the top and a bar at the bottom.
    const float width = static_cast<float>(GetParam().width), height = static_cast<float>(GetParam().height);
    const platform::PixelRect safe{{0, height * 0.05f}, {width, height * 0.97f}};
    engine.service<platform::Screen>().SetSafeArea(safe);
    ShowFirstLevel();
    StartRace();
    RunSeconds(3);  // running straight, before the first barricade
    Shoot("race");

    ASSERT_TRUE(Shown("Bar"));
    for (platform::Vector3 corner : Required(platform::RectTransformOf(*Piece("ProgressBar").gameObject())).GetWorldCorners()) {
        platform::Vector2 pixel{corner.x, height - corner.y};
        EXPECT_GE(pixel.x, safe.min.x);
        EXPECT_LE(pixel.x, safe.max.x);
        EXPECT_GE(pixel.y, safe.min.y) << "the bar reaches into the notch";
        EXPECT_LE(pixel.y, safe.max.y);
    }
    // The fill covers the track from its left end as far as the runner has come, and no further.
    platform::Transform& fill = Piece("Fill");
    const auto& fillRect = Required(platform::RectTransformOf(*fill.gameObject())).laidOutRect();
    const auto& trackRect = Required(platform::RectTransformOf(*Required(fill.parent()).gameObject())).laidOutRect();
    float covered = fillRect.size.x / trackRect.size.x;
    EXPECT_GT(covered, 0.05f);
    EXPECT_LT(covered, 0.5f);
    platform::Vector3 trackMiddle = Required(fill.parent()).position();
    float trackPixels = trackRect.size.x * width / 1080;
    float trackLeft = trackMiddle.x - trackPixels / 2;
    EXPECT_TRUE(Greenish(At({trackLeft + trackPixels * covered * 0.5f, trackMiddle.y})));
    EXPECT_FALSE(Greenish(At({trackLeft + trackPixels * (covered + 1) * 0.5f, trackMiddle.y})));

    engine.service<platform::Pause>().Enter(platform::PauseReason::Focus);
    ShootAsItStands("paused");
    EXPECT_TRUE(Greenish(At(PausePiece("ResumeButton") + platform::Vector2{0, height / 60})));
    platform::Color dimmed = At(PausePiece("Title") + platform::Vector2{width / 3, 0});
    EXPECT_LT(dimmed.r + dimmed.g + dimmed.b, 1.2f) << "the panel dims the race behind it";
    int lettering = 0;  // white pixels of "PAUSED" along the title's middle
    for (float x = 0; x < width; ++x) {
        platform::Color c = At({x, PausePiece("Title").y});
        lettering += c.r + c.g + c.b > 2.7f;
    }
    EXPECT_GT(lettering, static_cast<int>(width / 30));
    platform::Color notch = At({width / 2, height - 2});
    EXPECT_LT(notch.r + notch.g + notch.b, 1.2f) << "the panel dims the notch too";
    engine.service<platform::Pause>().Resume();
}

INSTANTIATE_TEST_SUITE_P(Phones, OverlayScreens, ::testing::Values(Phone{540, 960}, Phone{1080, 1920}),
                         [](const auto& row) { return std::to_string(row.param.width) + "Wide"; });

}  // namespace
}  // namespace game::testing
