// Text labels in the world: one unlit, see-through instance of the quad a glyph, cut from the font's
// texture, aligned around the label's origin, culled like everything else, and drawn.

#include "RenderFixture.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/render/Light.h"
#include "platform/render/TextLabel.h"
#include "support/TempFolder.h"

#include <filesystem>

namespace render_test {
namespace {

EngineSettings BuildAssets() {
    EngineSettings settings;
    settings.assetRoot = AssetRoot(MEDEVAC_BUILD_ASSETS);
    return settings;
}

TextLabel* AddLabel(const std::string& text, const Vector3& position, float size = 1) {
    GameObject* object = GameObject::Create("Label " + text);
    object->transform()->SetPosition(position);
    TextLabel* label = object->AddComponent<TextLabel>();
    label->text = text;
    label->fontSize = size;
    return label;
}

class TextLabelTest : public ::testing::Test {
protected:
    TextLabelTest() : engine(BuildAssets()) { AddCamera({0, 0, -10}, {0, 0, 0}, {0, 0, 0, 1}); }

    DrawList Frame() {
        FrameEnvironment environment;
        DrawList list;
        EXPECT_TRUE(engine.service<RenderService>().BuildFrame(environment, list));
        return list;
    }

    Engine engine;
};

TEST_F(TextLabelTest, EachGlyphIsOneUnlitSeeThroughQuadOfTheFontTexture) {
    TextLabel* label = AddLabel("X1.0", {0, 0, 0});
    label->color = {1, 0.5f, 0, 1};
    DrawList list = Frame();
    ASSERT_EQ(list.instances.size(), 4u);
    ASSERT_EQ(list.batches.size(), 1u);
    const DrawLook& look = list.batches[0].look;
    EXPECT_EQ(look.mesh, PrimitiveMesh(PrimitiveType::Quad));
    EXPECT_EQ(look.texture, DefaultFont()->texture().get());
    EXPECT_TRUE(look.transparent);
    EXPECT_TRUE(look.unlit);

    const std::vector<GlyphQuad>& glyphs = label->glyphs();
    for (const DrawInstance& instance : list.instances) {
        EXPECT_EQ(instance.color, label->color);
        // The instance's texture placement is one glyph's rectangle, v counted from the bottom.
        auto same = [&](const GlyphQuad& glyph) {
            return std::abs(instance.textureTransform.x - (glyph.uvMax.x - glyph.uvMin.x)) < 1e-6f &&
                   std::abs(instance.textureTransform.z - glyph.uvMin.x) < 1e-6f &&
                   std::abs(instance.textureTransform.w - (1 - glyph.uvMax.y)) < 1e-6f;
        };
        EXPECT_TRUE(std::any_of(glyphs.begin(), glyphs.end(), same));
    }
}

TEST_F(TextLabelTest, GlyphsFollowTheLabelsTransform) {
    TextLabel* label = AddLabel("I", {0, 0, 0});
    const GlyphQuad glyph = label->glyphs().at(0);
    label->transform()->SetPosition({3, 1, 2});
    label->transform()->SetLocalScale({2, 2, 2});
    DrawList list = Frame();
    ASSERT_EQ(list.instances.size(), 1u);
    const Matrix4& model = list.instances[0].model;
    Vector3 centre = Vector3(model * Vector4(0, 0, 0, 1));
    Vector2 expected = (glyph.min + glyph.max) * 0.5f * 2.0f + Vector2(3, 1);
    EXPECT_NEAR(centre.x, expected.x, 1e-4f);
    EXPECT_NEAR(centre.y, expected.y, 1e-4f);
    EXPECT_NEAR(centre.z, 2, 1e-4f);
    // The unit quad becomes the glyph's box, twice its size.
    EXPECT_NEAR(glm::length(Vector3(model[0])), (glyph.max.x - glyph.min.x) * 2, 1e-4f);
    EXPECT_NEAR(glm::length(Vector3(model[1])), (glyph.max.y - glyph.min.y) * 2, 1e-4f);
}

struct LabelAlignment {
    TextAnchor anchor;
    int column;  // where the origin is along the text: 0 its left end, 1 its middle, 2 its right end
    int row;     // 0 above it, 1 through it, 2 below it
};

class TextLabelAlignment : public TextLabelTest, public ::testing::WithParamInterface<LabelAlignment> {};

TEST_P(TextLabelAlignment, PlacesTheTextAroundTheOrigin) {
    const LabelAlignment& c = GetParam();
    TextLabel* label = AddLabel("HH", {0, 0, 0});
    label->alignment = c.anchor;
    Bounds box = label->bounds();
    // Capitals stand on the baseline; the line's ascent and descent are what is aligned.
    const Font& font = *DefaultFont();
    const float scale = label->fontSize / font.bakeSize();
    const float capital = font.Find(U'H')->max.y * scale;
    const float ascent = font.ascent() * scale, descent = font.descent() * scale;
    const float bearing = 0.15f;
    if (c.column == 0) {
        EXPECT_NEAR(box.min().x, 0, bearing);
    } else if (c.column == 1) {
        EXPECT_NEAR(box.center.x, 0, 0.02f);
    } else {
        EXPECT_NEAR(box.max().x, 0, bearing);
    }
    if (c.row == 0) {
        EXPECT_NEAR(box.max().y, capital - ascent, 0.03f);
    } else if (c.row == 1) {
        EXPECT_NEAR(box.min().y, -(ascent + descent) / 2, 0.03f);
    } else {
        EXPECT_NEAR(box.min().y, -descent, 0.03f);
    }
}

INSTANTIATE_TEST_SUITE_P(Anchors, TextLabelAlignment,
                         ::testing::Values(LabelAlignment{TextAnchor::UpperLeft, 0, 0},
                                           LabelAlignment{TextAnchor::MiddleCenter, 1, 1},
                                           LabelAlignment{TextAnchor::LowerRight, 2, 2},
                                           LabelAlignment{TextAnchor::MiddleLeft, 0, 1},
                                           LabelAlignment{TextAnchor::UpperRight, 2, 0}));

TEST_F(TextLabelTest, LabelsOutOfViewAreCulledAndChangesOfTextShowAtOnce) {
    AddLabel("AB", {0, 0, -20});  // behind the camera
    TextLabel* seen = AddLabel("C", {0, 0, 0});
    DrawList list = Frame();
    EXPECT_EQ(list.instances.size(), 1u);
    EXPECT_EQ(list.culledCount, 2u);

    seen->text = "CDE";
    EXPECT_EQ(Frame().instances.size(), 3u);
    seen->SetEnabled(false);
    EXPECT_EQ(Frame().instances.size(), 0u);
}

TEST_F(TextLabelTest, WithoutAnyFontALabelDrawsNothing) {
    Engine bare;
    AddCamera({0, 0, -10}, {0, 0, 0}, {0, 0, 0, 1});
    AddLabel("X1.0", {0, 0, 0});
    FrameEnvironment environment;
    DrawList list;
    ASSERT_TRUE(bare.service<RenderService>().BuildFrame(environment, list));
    EXPECT_TRUE(list.instances.empty());
}

// Drawn offscreen on both GL kinds: a big white I in front of a black sky, under a red sun that must not
// tint it, and a second label hidden behind a wall. The font is baked here from the build's font file.
class TextLabelDraw : public BothGlKinds {
protected:
    void SetUp() override {
        std::string error;
        baked_ = Font::Bake("DejaVuSans",
                            platform::testing::ReadBytes(std::filesystem::path(MEDEVAC_BUILD_ASSETS) /
                                                         "Resources/GUI/Fonts/DejaVuSans.ttf"),
                            64, error);
        ASSERT_NE(baked_.font, nullptr) << error;
        BothGlKinds::SetUp();
    }

    TextLabel* AddBakedLabel(const Vector3& position) {
        TextLabel* label = AddLabel("I", position, 4);
        label->font = baked_.font.get();
        return label;
    }

    Font::Baked baked_;
};

TEST_P(TextLabelDraw, ShowsTheGlyphsInTheLabelsColour) {
    GameObject::Create("Settings")->AddComponent<RenderSettings>()->fog = false;
    GameObject* sun = GameObject::Create("Sun");
    sun->AddComponent<Light>()->color = {1, 0, 0, 1};
    AddCamera({0, 0, -5}, {0, 0, 0}, {0, 0, 0, 1});
    TextLabel* label = AddBakedLabel({0, 0, 0});
    const GlyphQuad stem = label->glyphs().at(0);
    label->transform()->SetPosition({-(stem.min.x + stem.max.x) / 2, -(stem.min.y + stem.max.y) / 2, 0});
    AddBakedLabel({2, 0, 3});
    AddShape(PrimitiveType::Cube, {2, 0, 1.5f}, {0, 0, 1, 1})->transform()->SetLocalScale({2, 6, 0.2f});
    engine_.RunFrame(1.0f / 60);

    Color middle = PixelAt(32, 48);
    EXPECT_GT(middle.r, 0.95f);
    EXPECT_GT(middle.g, 0.95f);
    EXPECT_GT(middle.b, 0.95f);
    EXPECT_NEAR(middle.a, 1, 1e-3f);
    // Beside the stem: the black sky.
    EXPECT_LT(PixelAt(20, 48).r, 0.05f);
    // The hidden label's stem lies behind the blue wall.
    Vector3 hidden = Camera::main()->WorldToScreenPoint({2 + (stem.min.x + stem.max.x) / 2, 0, 3});
    Color wall = PixelAt(static_cast<int>(hidden.x), 96 - 1 - static_cast<int>(hidden.y));
    EXPECT_LT(wall.r, 0.5f);
    EXPECT_GT(wall.b, 0.3f);
}

INSTANTIATE_TEST_SUITE_P(Contexts, TextLabelDraw, ::testing::Values(false, true), GlKindName);

}  // namespace
}  // namespace render_test
