// The interface drawn offscreen over the 3D frame, on both GL kinds: plain and sprite images, a faded
// group and text, read back as pixels.

#include "platform/assets/Sprite.h"
#include "platform/render/Font.h"
#include "platform/render/Light.h"
#include "platform/render/RenderFixture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "support/TempFolder.h"

#include <filesystem>

namespace render_test {
namespace {

// The canvas is as big as the 64 x 96 frame, so canvas units are pixels (y up).
class CanvasDraw : public BothGlKinds {
protected:
    void SetUp() override {
        BothGlKinds::SetUp();
        if (IsSkipped()) return;
        AddPlainView();
        GameObject* root = GameObject::Create("Canvas");
        root->AddComponent<RectTransform>();
        root->AddComponent<Canvas>()->referenceResolution = {64, 96};
        canvas_ = root->transform();
    }

    // An element with its bottom-left corner at `corner`.
    GameObject* AddElement(Vector2 corner, Vector2 size) {
        GameObject* object = GameObject::Create("Element");
        object->transform()->SetParent(canvas_, false);
        auto* rect = object->AddComponent<RectTransform>();
        rect->SetAnchorMin({0, 0});
        rect->SetAnchorMax({0, 0});
        rect->SetPivot({0, 0});
        rect->SetSizeDelta(size);
        rect->SetAnchoredPosition(corner);
        return object;
    }

    // Colour at a point of the canvas (y up).
    Color At(Vector2 point) { return PixelAt(static_cast<int>(point.x), 96 - 1 - static_cast<int>(point.y)); }

    Transform* canvas_ = nullptr;
};

void ExpectOpaqueNear(const Color& actual, const Color& expected, float tolerance = 0.03f) {
    ExpectNear(actual, expected, tolerance);
    EXPECT_NEAR(actual.a, 1, 1e-3f);  // the frame stays opaque
}

TEST_P(CanvasDraw, ImagesAGroupsFadeAndTextLieOverTheWorld) {
    AddElement({0, 48}, {32, 48})->AddComponent<Image>()->color = {1, 0, 0, 1};
    GameObject* faded = AddElement({32, 0}, {32, 48});
    faded->AddComponent<CanvasGroup>()->alpha = 0.5f;
    faded->AddComponent<Image>()->color = {1, 1, 1, 1};

    // A sprite of the two white texels in the middle of a row of four whose ends are black.
    Texture texture("row", 4, 1, {0, 0, 0, 255, 255, 255, 255, 255, 255, 255, 255, 255, 0, 0, 0, 255});
    Sprite white("white", &texture, {1, 0, 2, 1}, {0.5f, 0.5f});
    AddElement({40, 60}, {16, 16})->AddComponent<Image>()->sprite = &white;

    std::string error;
    Font::Baked font = Font::Bake("DejaVuSans",
                                  platform::testing::ReadBytes(std::filesystem::path(MEDEVAC_BUILD_ASSETS) /
                                                               "Resources/GUI/Fonts/DejaVuSans.ttf"),
                                  64, error);
    ASSERT_NE(font.font, nullptr) << error;
    Text* text = AddElement({0, 0}, {32, 48})->AddComponent<Text>();
    text->font = font.font.get();
    text->text = "I";
    text->fontSize = 40;
    text->alignment = TextAnchor::MiddleCenter;

    engine_.RunFrame(1.0f / 60);

    ExpectOpaqueNear(At({16, 72}), {1, 0, 0, 1});
    ExpectOpaqueNear(At({48, 24}), {(1 + Sky.r) / 2, (1 + Sky.g) / 2, (1 + Sky.b) / 2, 1});
    ExpectOpaqueNear(At({48, 68}), {1, 1, 1, 1});
    ExpectOpaqueNear(At({36, 56}), Sky);  // between them the world shows
    const GlyphQuad stem = text->glyphs().at(0);
    ExpectOpaqueNear(At((stem.min + stem.max) * 0.5f), {1, 1, 1, 1}, 0.1f);
    ExpectOpaqueNear(At({stem.max.x + 4, (stem.min.y + stem.max.y) / 2}), Sky);
    // The sky and the world's draws, then one draw for the images and one for the text's glyphs.
    int world = display_->renderer().drawCalls();
    text->SetEnabled(false);
    engine_.RunFrame(1.0f / 60);
    EXPECT_EQ(world - display_->renderer().drawCalls(), 1);
}

INSTANTIATE_TEST_SUITE_P(Contexts, CanvasDraw, ::testing::Values(false, true), GlKindName);

}  // namespace
}  // namespace render_test
