// Canvases: scaling from the reference resolution, the safe area, and a real interface template that keeps
// its layout on screens of every size.

#include "UiFixture.h"
#include "platform/scene/World.h"

#include <cmath>
#include <map>

namespace ui_test {
namespace {

// `match` weighs the two screen ratios: 0 follows the width, 1 the height, and values between
// blend them. `scale` is the expected number of screen pixels per canvas unit.
struct Scaling {
    const char* name;
    Vector2 screen;
    float match;
    float scale;
};

class CanvasScaling : public ::testing::TestWithParam<Scaling> {
protected:
    Engine engine;
};

TEST_P(CanvasScaling, ScalesFromTheReferenceResolutionAndFillsTheScreen) {
    const Scaling& c = GetParam();
    engine.service<Screen>().SetSize(c.screen);
    Canvas* canvas = AddCanvas();
    canvas->matchWidthOrHeight = c.match;
    // No frame is run, so the layout has to be asked for after the screen and the match are set.
    CanvasService::Current().LayOut();
    EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4f);
    // The canvas measures the screen in its own units, so its size times the scale gives the
    // screen again: 540 x 960 at 0.5 is 1080 x 1920.
    ExpectNear(canvas->GetComponent<RectTransform>()->rect().size, c.screen / c.scale, 1e-2f);
    ExpectNear(canvas->transform()->position(), {c.screen * 0.5f, 0});
    ExpectNear(canvas->transform()->lossyScale(), Vector3(c.scale));
}

// The blend at 0.5 is the geometric mean of both ratios. For 1080 x 2400 they are 1 and 2400 /
// 1920 = 1.25, giving about 1.118; for 1200 x 1600 they are about 1.111 and 0.833, giving about
// 0.962.
INSTANTIATE_TEST_SUITE_P(
    Screens, CanvasScaling,
    ::testing::Values(Scaling{"Half", {540, 960}, 0.5f, 0.5f}, Scaling{"Reference", {1080, 1920}, 0.5f, 1},
                      Scaling{"TwoThirds", {720, 1280}, 0.5f, 2.0f / 3},
                      Scaling{"TallByWidth", {1080, 2400}, 0, 1},
                      Scaling{"TallByHeight", {1080, 2400}, 1, 1.25f},
                      Scaling{"TallBlended", {1080, 2400}, 0.5f, std::sqrt(1.25f)},
                      Scaling{"WideBlended", {1200, 1600}, 0.5f, std::sqrt(1200.0f / 1080 * 1600 / 1920)}),
    [](const ::testing::TestParamInfo<Scaling>& scaling) { return std::string(scaling.param.name); });

TEST(Canvas, KeepsToTheSafeAreaUnlessToldNot) {
    Engine engine;
    engine.service<Screen>().SetSize({1080, 1920});
    engine.service<Screen>().SetSafeArea({{20, 80}, {1080, 1860}});  // a notch above, a bar below, a rim left
    Canvas* canvas = AddCanvas();
    // Anchor and pivot are both set to the same corner, so the element's corner coincides with
    // that of the area it is laid out in. Index 1 of the world corners is the top-left one, and
    // index 3 the bottom-right.
    RectTransform* topLeft = AddElement("TopLeft", canvas->transform(), {100, 100}, {0, 0}, {0, 1}, {0, 1});
    RectTransform* bottomRight =
        AddElement("BottomRight", canvas->transform(), {100, 100}, {0, 0}, {1, 0}, {1, 0});
    CanvasService::Current().LayOut();
    // Screen pixels from the bottom-left: the safe area runs from (20, 60) to (1080, 1840).
    ExpectNear(topLeft->GetWorldCorners()[1], {20, 1840, 0});
    ExpectNear(bottomRight->GetWorldCorners()[3], {1080, 60, 0});

    // The safe area stays set on the screen; the canvas now ignores it and reaches the real edges
    // once it is laid out again.
    canvas->fitSafeArea = false;
    CanvasService::Current().LayOut();
    ExpectNear(topLeft->GetWorldCorners()[1], {0, 1920, 0});
    ExpectNear(bottomRight->GetWorldCorners()[3], {1080, 0, 0});
}

TEST(Canvas, EveryFrameLaysItOutOnTheScreenAsItIsWhetherDrawnOrNot) {
    Engine engine;  // headless: nothing draws
    Canvas* canvas = AddCanvas();
    RectTransform* corner =
        AddElement("TopRight", canvas->transform(), {100, 100}, {-40, -60}, {1, 1}, {1, 1});
    // At scale 0.5 the offsets of 40 and 60 units are 20 and 30 pixels.
    ExpectNear(corner->GetWorldCorners()[2], {540 - 20, 960 - 30, 0});
    engine.service<Screen>().SetSize({1080, 2400});
    // LayOut is not called here, so the new size can reach the corners only through the frame
    // itself. The scale becomes about 1.118, which puts the corner near (1035.3, 2332.9).
    engine.RunFrame(1.0f / 60);
    const float scale = std::sqrt(1.25f);
    ExpectNear(corner->GetWorldCorners()[2], {1080 - 40 * scale, 2400 - 60 * scale, 0}, 1e-2f);
}

// Every element's corners in canvas units (screen pixels over the scale factor), by its path below the
// canvas's child.
std::map<std::string, std::array<Vector3, 4>> CornersInCanvasUnits(const Canvas& canvas) {
    std::map<std::string, std::array<Vector3, 4>> corners;
    for (RectTransform* rect : canvas.gameObject()->GetComponentsInChildren<RectTransform>(true)) {
        std::string path;
        // The walk stops below the canvas's child, so that child's own name is left out: an
        // element directly under the template's root gets a path such as "/LevelText". Elements
        // with equal paths share one entry, and the last one found stays.
        for (Transform* at = rect->transform(); at->parent() && at->parent() != canvas.transform();
             at = at->parent())
            path = "/" + at->gameObject()->name() + path;
        std::array<Vector3, 4> world = rect->GetWorldCorners();
        for (Vector3& corner : world) corner /= canvas.scaleFactor();
        corners[path] = world;
    }
    return corners;
}

TEST(Canvas, TheTestCanvasTemplateKeepsItsLayoutOnEverySizeOfTheSameShape) {
    Engine engine(BuildAssets());
    Canvas* canvas = AddCanvas();
    auto* layout = dynamic_cast<GameObject*>(Resources::Load("GUI/TestCanvas"));
    ASSERT_NE(layout, nullptr);
    World::Current().Instantiate(layout, canvas->transform());

    std::map<std::string, std::array<Vector3, 4>> reference;
    // All three screens are 9:16, so just the scale differs between them. The one instance is laid
    // out again for each, which would also expose a layout that drifts when repeated.
    for (Vector2 screen : {Vector2{1080, 1920}, Vector2{540, 960}, Vector2{720, 1280}}) {
        engine.service<Screen>().SetSize(screen);
        CanvasService::Current().LayOut();
        auto corners = CornersInCanvasUnits(*canvas);
        // Keeps the comparison from passing on a template that came out nearly empty.
        ASSERT_GT(corners.size(), 20u);
        // The first screen supplies the reference, and the later ones are measured against it.
        if (reference.empty()) reference = corners;
        for (const auto& [path, at] : corners)
            for (size_t i = 0; i < 4; ++i) {
                SCOPED_TRACE(path + " at " + std::to_string(screen.x));
                ExpectNear(at[i], reference[path][i], 1e-2f);
            }
    }
}

TEST(Canvas, OnATallerScreenTheTopAndBottomRowsStayAtTheirEdges) {
    Engine engine(BuildAssets());
    engine.service<Screen>().SetSize({1080, 2400});
    Canvas* canvas = AddCanvas();
    // Matching by width gives a scale of 1 and a canvas 1080 x 2400 units big, so the extra height
    // goes between the rows. The top-right corner is then at (1080 - 40, 2400 - 60).
    canvas->matchWidthOrHeight = 0;
    World::Current().Instantiate(dynamic_cast<GameObject*>(Resources::Load("GUI/TestCanvas")),
                                 canvas->transform());
    CanvasService::Current().LayOut();
    auto corners = CornersInCanvasUnits(*canvas);
    // "LevelText" hangs 40 x 60 units in from the top-right corner, "Footer" 20 up from the bottom edge.
    ExpectNear(corners.at("/LevelText")[2], {1040, 2340, 0}, 1e-2f);
    ExpectNear(corners.at("/Footer")[0], {40, 20, 0}, 1e-2f);
}

}  // namespace
}  // namespace ui_test
