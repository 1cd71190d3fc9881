// Tweens on interface elements in the real frame loop: local moves and scales through the transform tweens,
// and the fade of a canvas group, each seen where the interface reads it.

#include "UiFixture.h"
#include "platform/app/Log.h"
#include "platform/tween/CanvasGroupTweens.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"

namespace ui_test {
namespace {

class InterfaceTweenTest : public ::testing::Test {
protected:
    InterfaceTweenTest() {
        engine.service<Screen>().SetSize({1080, 1920});
        canvas = AddCanvas();
    }

    // Runs frames for `seconds`, laying the canvas out after each as drawing would.
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(std::lround(seconds * 60)); ++i) {
            engine.RunFrame(1.0f / 60);
            CanvasService::Current().LayOut();
        }
    }

    float DrawnAlpha() {
        OverlayList list;
        list.Begin({1080, 1920});
        CanvasService::Current().AddOverlay(list);
        return list.vertices().at(0).color.a;
    }

    Engine engine;
    Canvas* canvas = nullptr;
};

TEST_F(InterfaceTweenTest, AGroupFadesInOverItsDurationAndEndsExactly) {
    RectTransform* panel = AddElement("Settle", canvas->transform(), {600, 400});
    CanvasGroup* group = panel->gameObject()->AddComponent<CanvasGroup>();
    group->alpha = 0;
    panel->gameObject()->AddComponent<Image>();
    FadeTo(group, 1, 0.5f)->SetEase(Ease::Linear);
    Run(0.25f);
    EXPECT_NEAR(DrawnAlpha(), 0.5f, 0.04f);
    Run(0.3f);
    EXPECT_EQ(group->alpha, 1);
    EXPECT_EQ(DrawnAlpha(), 1);
}

TEST_F(InterfaceTweenTest, AFadeOfADestroyedGroupEndsQuietlyAndOneOfNoGroupIsRefused) {
    RectTransform* panel = AddElement("Settle", canvas->transform(), {600, 400});
    auto fade = FadeTo(panel->gameObject()->AddComponent<CanvasGroup>(), 0, 1);
    Run(0.1f);
    Destroy(panel->gameObject());
    Run(0.1f);
    EXPECT_FALSE(fade->IsActive());
    EXPECT_FALSE(fade->IsComplete());

    LogCapture log;
    auto refused = FadeTo(nullptr, 1, 1);
    EXPECT_FALSE(refused->IsActive());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "FadeTo: the target is missing or destroyed"));
}

TEST_F(InterfaceTweenTest, ALocalMoveEndsExactlyAndTheLayoutKeepsItThereOnAnotherScreen) {
    // The guide's finger sweeps along y = 23 in a guide anchored to the bottom edge.
    RectTransform* guide =
        AddElement("Guide", canvas->transform(), {600, 360}, {0, 200}, {0.5f, 0}, {0.5f, 0});
    RectTransform* finger = AddElement("FingerImage", guide->transform(), {96, 128});
    finger->transform()->SetLocalPosition({-92, 23, 0});
    LocalMoveTo(finger->transform(), {92, 23, 0}, 1)->SetEase(Ease::Linear);
    Run(0.5f);
    EXPECT_NEAR(finger->transform()->localPosition().x, 0, 2);
    Run(0.6f);
    EXPECT_EQ(finger->transform()->localPosition(), Vector3(92, 23, 0));
    // Local positions count from the guide's pivot on its bottom edge, anchored ones from its middle.
    ExpectNear(finger->anchoredPosition(), {92, 23 - 180});

    // On a taller screen (matched by width) the guide stays on the bottom edge, the finger where it was
    // moved.
    canvas->matchWidthOrHeight = 0;
    engine.service<Screen>().SetSize({1080, 2400});
    Run(1.0f / 60);
    EXPECT_EQ(finger->transform()->localPosition(), Vector3(92, 23, 0));
    ExpectNear(finger->transform()->position(), {540 + 92, 200 + 23, 0});
}

TEST_F(InterfaceTweenTest, TheBannerDropsByItsDistanceWithABounceAndAScaleGrowsTheDrawnQuad) {
    RectTransform* banner =
        AddElement("TopImage", canvas->transform(), {880, 240}, {0, -300}, {0.5f, 1}, {0.5f, 1});
    banner->gameObject()->AddComponent<Image>();
    const float start = banner->transform()->localPosition().y;
    LocalMoveTo(banner->transform(), {0, start - 226, 0}, 0.4f)->SetEase(Ease::OutBounce);
    banner->transform()->SetLocalScale({0, 0, 0});
    ScaleTo(banner->transform(), {1, 1, 1}, 0.3f)->SetEase(Ease::OutSine);
    Run(0.5f);
    EXPECT_EQ(banner->transform()->localPosition().y, start - 226);
    ExpectNear(banner->anchoredPosition(), {0, -526});

    OverlayList list;
    list.Begin({1080, 1920});
    CanvasService::Current().AddOverlay(list);
    ASSERT_EQ(list.quadCount(), 1u);
    // Its top edge hangs 526 below the top of the screen, its full width drawn.
    ExpectNear(list.vertices()[1].position, {100, 1920 - 526});
    ExpectNear(list.vertices()[3].position, {980, 1920 - 526 - 240});
}

}  // namespace
}  // namespace ui_test
