// The overlay template as the game makes it: every piece with its component, the settlement hidden at the
// start, every sprite found, everything on the screen and clear of its neighbours at two phone sizes, and a
// template that lacks a piece reported without taking the game down.

#include "OverlayFixture.h"

#include "platform/assets/AssetDatabase.h"
#include "platform/scene/World.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace game::testing {
namespace {

class OverlayTemplateTest : public OverlayFixture {};

TEST_F(OverlayTemplateTest, HasEveryPieceWithItsComponentAndStartsWithTheSettlementHidden) {
    EnterFirstLevel();
    MainUI& overlay = Overlay();
    EXPECT_FALSE(log.Contains(platform::LogLevel::Warning, "the overlay"));
    EXPECT_FALSE(log.Contains(platform::LogLevel::Warning, "finds no sprite"));
    for (platform::Object* piece :
         std::vector<platform::Object*>{overlay.user.get(), overlay.guide.get(), overlay.settle.get(),
                                        overlay.oneButton.get(), overlay.topImage.get(), overlay.tryImage.get(),
                                        overlay.prizeBgImage.get(), overlay.flag.get(), overlay.againButton.get(),
                                        overlay.ImageLevel.get(), overlay.LevelText.get(), overlay.bgPanel.get()})
        EXPECT_NE(piece, nullptr);
    for (const char* piece : {"GoldText", "GoldImage", "FingerImage", "PrizeText"}) EXPECT_NO_THROW(Piece(piece)) << piece;

    EXPECT_EQ(overlay.settle->alpha, 0);
    EXPECT_TRUE(overlay.settle->gameObject()->activeSelf());
    EXPECT_TRUE(Shown("TopImage"));
    for (const char* hidden : {"TryImage", "AgainButton", "PrizeBgImage", "OneButton", "Flag", "bgPanel"})
        EXPECT_FALSE(Piece(hidden).gameObject()->activeSelf()) << hidden;
    EXPECT_FALSE(overlay.isPass);
    EXPECT_EQ(overlay.passGold, 0);
}

// Where a piece lies on the screen, in pixels, y up.
struct Box {
    platform::Vector2 min, max;
    bool Inside(const Box& area) const {
        constexpr float Slack = 0.5f;
        return min.x >= area.min.x - Slack && min.y >= area.min.y - Slack && max.x <= area.max.x + Slack &&
               max.y <= area.max.y + Slack;
    }
    bool Overlaps(const Box& other) const {
        return min.x < other.max.x && other.min.x < max.x && min.y < other.max.y && other.min.y < max.y;
    }
};

Box BoxOf(const platform::Transform& piece) {
    auto corners = Required(platform::RectTransformOf(*piece.gameObject())).GetWorldCorners();
    Box box{{corners[0].x, corners[0].y}, {corners[0].x, corners[0].y}};
    for (const platform::Vector3& corner : corners) {
        box.min = glm::min(box.min, platform::Vector2{corner.x, corner.y});
        box.max = glm::max(box.max, platform::Vector2{corner.x, corner.y});
    }
    return box;
}

// Every graphic shown below `root` lies inside `area`; a group faded out shows nothing.
void ExpectShownInside(const platform::Transform& root, const Box& area) {
    for (size_t i = 0; i < root.childCount(); ++i) {
        const platform::Transform& child = *root.GetChild(i);
        auto* group = child.gameObject()->GetComponent<platform::CanvasGroup>();
        if (!child.gameObject()->activeSelf() || (group && group->alpha == 0)) continue;
        if (child.gameObject()->GetComponent<platform::Graphic>()) {
            EXPECT_TRUE(BoxOf(child).Inside(area)) << child.gameObject()->name();
        }
        ExpectShownInside(child, area);
    }
}

// A portrait phone: its size in pixels and the parts of it lost to a notch at the top and a bar at the bottom.
struct Phone {
    platform::Vector2 size;
    float notch = 0, bar = 0;
};

class OverlayLayout : public OverlayTemplateTest, public ::testing::WithParamInterface<Phone> {
protected:
    // At this moment every piece shown lies in the safe area, and none of `apart` overlap each other.
    void ExpectLaidOut(const std::string& moment, const std::vector<std::pair<const char*, const char*>>& apart) {
        SCOPED_TRACE(moment);
        const Phone phone = GetParam();
        ExpectShownInside(*Overlay().transform(), Box{{0, phone.bar}, {phone.size.x, phone.size.y - phone.notch}});
        for (const auto& [a, b] : apart) EXPECT_FALSE(BoxOf(Piece(a)).Overlaps(BoxOf(Piece(b)))) << a << " and " << b;
    }
};

TEST_P(OverlayLayout, EveryScreenLiesOnThePhoneWithItsPiecesClearOfEachOther) {
    const Phone phone = GetParam();
    platform::Screen& screen = engine.service<platform::Screen>();
    screen.SetSize(phone.size);
    screen.SetSafeArea({{0, phone.notch}, {phone.size.x, phone.size.y - phone.bar}});  // pixels from the top
    ShowFirstLevel();
    const std::vector<std::pair<const char*, const char*>> hud{
        {"ImageLevel", "user"}, {"ImageLevel", "GoldImage"}, {"GuideLabel", "Track"}, {"GuideLabel", "FingerImage"}};
    for (double at : {0.5, 1.04, 2.1, 3.1}) {  // the finger at rest, at both ends and in the middle
        RunSeconds(static_cast<float>(at) - static_cast<float>(platform::Time::time()) + 1.0f / 60);
        ExpectLaidOut("waiting", hud);
    }

    StartRace();
    EndRun(true, 4);
    const std::vector<std::pair<const char*, const char*>> won{
        {"ImageLevel", "user"}, {"TopImage", "Flag"}, {"Flag", "PrizeBgImage"}, {"PrizeBgImage", "OneButton"},
        {"Flag", "user"}, {"TopImage", "user"}};
    for (double at : {1.3, 1.9, 2.3}) {  // complete, the title at its biggest, the button at its biggest
        RunUntilSettledFor(at);
        ExpectLaidOut("won", won);
    }
    // The level badge comes down onto the banner.
    EXPECT_TRUE(BoxOf(Piece("ImageLevel")).Overlaps(BoxOf(Piece("TopImage"))));

    TheGame().EnterLevel();
    RunFrames(1);
    StartRace();
    EndRun(false, 0);
    RunUntilSettledFor(1.4);  // the button at its biggest
    ExpectLaidOut("lost", {{"TopImage", "Flag"}, {"Flag", "TryImage"}, {"TryImage", "AgainButton"}, {"Flag", "user"}});
}

INSTANTIATE_TEST_SUITE_P(Phones, OverlayLayout,
                         ::testing::Values(Phone{{540, 960}}, Phone{{1080, 1920}}, Phone{{1080, 2340}, 110, 60},
                                           Phone{{720, 1600}, 80, 40}, Phone{{1080, 2520}, 120, 60},
                                           Phone{{1536, 2048}}),
                         [](const auto& row) {
                             const Phone& phone = row.param;
                             return std::to_string(static_cast<int>(phone.size.x)) + "x" +
                                    std::to_string(static_cast<int>(phone.size.y)) +
                                    (phone.notch > 0 ? "WithANotch" : "");
                         });

// The won and the lost screen each show their banner and title from the atlas, the title at its own size.
struct Outcome {
    bool won;
    const char* banner;
    const char* title;
};

class ScreenSprites : public OverlayTemplateTest, public ::testing::WithParamInterface<Outcome> {};

TEST_P(ScreenSprites, AreTheAtlasOnesAndTheTitleTakesItsSpritesSize) {
    ShowFirstLevel();
    StartRace();
    EndRun(GetParam().won, 2);
    MainUI& overlay = Overlay();
    EXPECT_EQ(Required(overlay.topImage->sprite.get()).name(), GetParam().banner);
    const platform::Sprite& title = Required(overlay.flag->sprite.get());
    EXPECT_EQ(title.name(), GetParam().title);
    EXPECT_EQ(Required(platform::RectTransformOf(*overlay.flag->gameObject())).sizeDelta(), title.nativeSize());
    EXPECT_FALSE(log.Contains(platform::LogLevel::Warning, "No elves"));
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenSprites,
                         ::testing::Values(Outcome{true, "ui_green", "ui_level_conpleted"},
                                           Outcome{false, "ui_red", "ui_you_lost"}),
                         [](const auto& row) { return row.param.won ? "Won" : "Lost"; });

// A template without a piece: the overlay names what is missing, still starts the race, and shows nothing.
class BrokenOverlay : public OverlayTemplateTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(BrokenOverlay, NamesTheMissingPieceStartsTheRaceAndShowsNothing) {
    EnterFirstLevel();
    platform::DestroyImmediate(TheGame().main_ui.get());
    auto* overlayTemplate = platform::Resources::Load<platform::GameObject>("GUI/main_ui");
    platform::GameObject* broken = platform::Instantiate(&Required(overlayTemplate));
    platform::Transform& piece = Required(TransformExtensions::GetChildByName(broken->transform(), GetParam()));
    if (std::string(GetParam()) == "Settle")
        platform::DestroyImmediate(piece.gameObject()->GetComponent<platform::CanvasGroup>());
    else
        platform::DestroyImmediate(piece.gameObject());
    broken->transform()->SetParent(platform::GameObject::Find("Canvas")->transform(), false);
    broken->AddComponent<MainUI>();
    const std::string what = std::string(GetParam()) == "Settle" ? "a 'Settle' without a CanvasGroup"
                                                                  : "no '" + std::string(GetParam()) + "'";
    EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, "the overlay 'main_ui(Clone)' has " + what));

    RunFrames(1);
    StartRace();
    EXPECT_EQ(TheGame().gameStatus, GameStatus::GAMING);
    EndRun(true, 2);
    RunSeconds(2);
    EXPECT_EQ(preferences.GetInt("LEVELID", 1), 1);
    EXPECT_FALSE(log.Contains(platform::LogLevel::Warning, "exception"));
}

INSTANTIATE_TEST_SUITE_P(Pieces, BrokenOverlay, ::testing::Values("Flag", "GoldText", "PrizeText", "OneButton", "Settle"));

}  // namespace
}  // namespace game::testing
