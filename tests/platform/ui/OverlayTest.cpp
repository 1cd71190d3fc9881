// What canvases add to the overlay: quads of images and texts in drawing order, with their sprites'
// rectangles, the groups' alpha, and batches that share a texture.

#include "UiFixture.h"
#include "platform/app/Log.h"
#include "platform/render/Font.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace ui_test {
namespace {

// A 100 x 100 screen with a canvas of the same size, so that canvas units are pixels.
class OverlayTest : public ::testing::Test {
protected:
    // The body runs after the engine member is built, so the screen service exists when its size
    // is set.
    OverlayTest() : engine(BuildAssets()) {
        engine.service<Screen>().SetSize({100, 100});
        // Elements default to centred anchors and pivot, so one placed at (x, y) under this canvas
        // has its centre at (50 + x, 50 + y) on the screen.
        canvas = AddCanvas({100, 100});
    }

    // The position counts from the centre of the parent's rectangle, because AddElement is left
    // with its default anchors. The image gets no sprite, so its colour alone decides how it
    // looks.
    Image* AddImage(const char* name, Transform* parent, Vector2 size, Vector2 position, const Color& color) {
        RectTransform* rect = AddElement(name, parent, size, position);
        Image* image = rect->gameObject()->AddComponent<Image>();
        image->color = color;
        return image;
    }

    // Refills the one list of the fixture and returns a reference to it. A reference kept from an
    // earlier call therefore shows the newest build, and values needed for a comparison have to be
    // copied out before the next call.
    const OverlayList& Build() {
        list.Begin({100, 100});
        CanvasService::Current().AddOverlay(list);
        return list;
    }

    // Declared first, so that it is constructed before the other members and destroyed after them.
    Engine engine;
    Canvas* canvas = nullptr;
    OverlayList list;
};

TEST_F(OverlayTest, AnImageIsOneQuadOverItsRectangleInScreenPixels) {
    Image* image = AddImage("Red", canvas->transform(), {20, 10}, {-30, -35}, {1, 0, 0, 1});
    // The scale works around the pivot, here the centre: the width grows from 20 to 40 while the
    // centre stays at (20, 15).
    image->transform()->SetLocalScale({2, 1, 1});
    const OverlayList& drawn = Build();
    ASSERT_EQ(drawn.quadCount(), 1u);
    // Centred at (20, 15) on the screen, 40 x 10 after its scale; corners bottom-left, top-left, top-right,
    // bottom-right.
    const std::vector<OverlayVertex>& v = drawn.vertices();
    ExpectNear(v[0].position, {0, 10});
    ExpectNear(v[1].position, {0, 20});
    ExpectNear(v[2].position, {40, 20});
    ExpectNear(v[3].position, {40, 10});
    EXPECT_EQ(v[0].color, (Color{1, 0, 0, 1}));
    ASSERT_EQ(drawn.batches().size(), 1u);
    // An image without a sprite has no texture, yet it still makes a batch of its own: one quad of
    // two triangles, which is 6 indices.
    EXPECT_EQ(drawn.batches()[0].texture, nullptr);
    EXPECT_EQ(drawn.batches()[0].indexCount, 6u);
}

// An image named in a template: created inactive with its sprite's name, looked up when it goes live.
Image* AddNamedImage(Transform* parent, const std::string& spriteName) {
    GameObject* object = GameObject::Create(spriteName);
    object->SetActive(false);
    object->transform()->SetParent(parent, false);
    object->AddComponent<RectTransform>();
    Image* image = object->AddComponent<Image>();
    image->spriteName = spriteName;
    // The name has to be set before this call, since going live is what looks the sprite up. The
    // tests read the result straight afterwards, without stepping a frame.
    object->SetActive(true);
    return image;
}

TEST_F(OverlayTest, ASpriteShowsItsRectangleOfTheAtlasAndSetsItsNativeSize) {
    Image* finger =
        AddNamedImage(canvas->transform(), "finger");  // 96 x 128 at (526, 2) of the 2048 x 1024 atlas
    ASSERT_NE(finger->sprite, nullptr);
    // The size comes from the sprite, so this works only once the lookup has succeeded, hence the
    // assertion before it.
    finger->SetNativeSize();
    ExpectNear(finger->rectTransform()->rect().size, {96, 128});

    const OverlayList& drawn = Build();
    ASSERT_EQ(drawn.quadCount(), 1u);
    EXPECT_EQ(drawn.batches()[0].texture, finger->sprite->texture().get());
    // Vertex 1 is the top-left corner and v grows downwards in the atlas, so it gets the sprite's
    // own origin. Vertex 3, the bottom-right, gets the far corner: 526 + 96 = 622 and 2 + 128 =
    // 130.
    ExpectNear(drawn.vertices()[1].uv, {526.0f / 2048, 2.0f / 1024});
    ExpectNear(drawn.vertices()[3].uv, {622.0f / 2048, 130.0f / 1024});
}

TEST_F(OverlayTest, AnImageAddedToABareObjectGivesItARectangle) {
    GameObject* coin = GameObject::Create("gold");
    coin->transform()->SetParent(canvas->transform(), false);
    // The object has only a plain transform until now. Adding the image must supply the rectangle,
    // which is why it is fetched after this line.
    Image* image = coin->AddComponent<Image>();
    RectTransform* rect = coin->GetComponent<RectTransform>();
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(image->rectTransform(), rect);
    rect->SetSizeDelta({50, 50});
    const OverlayList& drawn = Build();
    ASSERT_EQ(drawn.quadCount(), 1u);
    // With nothing but its size set, the new rectangle sits centred in the canvas: 50 - 25 = 25
    // and 50 + 25 = 75 on both axes.
    ExpectNear(drawn.vertices()[0].position, {25, 25});
    ExpectNear(drawn.vertices()[2].position, {75, 75});
}

TEST_F(OverlayTest, AMissingSpriteNameIsReportedAndTheImageDrawsPlain) {
    // The capture has to be there before the image is made, because the warning is logged while
    // the object goes live.
    LogCapture log;
    Image* image = AddNamedImage(canvas->transform(), "no_such_sprite");
    EXPECT_EQ(image->sprite, nullptr);
    EXPECT_TRUE(
        log.Contains(LogLevel::Warning,
                     "the image of 'no_such_sprite' finds no sprite 'no_such_sprite' in the atlas 'ui'"));
    // A failed lookup leaves the sprite null and the image enabled, so it is drawn like one that
    // never named a sprite.
    EXPECT_EQ(Build().quadCount(), 1u);
}

TEST_F(OverlayTest, GroupsMultiplyTheirAlphaDownTheHierarchyUnlessOneStartsAfresh) {
    RectTransform* outer = AddElement("Outer", canvas->transform(), {100, 100});
    outer->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
    RectTransform* inner = AddElement("Inner", outer->transform(), {100, 100});
    CanvasGroup* innerGroup = inner->gameObject()->AddComponent<CanvasGroup>();
    innerGroup->alpha = 0.4f;
    AddImage("Image", inner->transform(), {10, 10}, {0, 0}, {1, 1, 1, 0.5f});

    // Both groups and the image's own colour count: 0.5 * 0.4 * 0.5 = 0.1. The groups are read
    // afresh by each build, so the changes below need no frame in between.
    EXPECT_NEAR(Build().vertices()[0].color.a, 0.1f, 1e-6f);
    // Cuts off the outer group only; the inner group's own alpha still applies, giving 0.4 * 0.5 =
    // 0.2.
    innerGroup->ignoreParentGroups = true;
    EXPECT_NEAR(Build().vertices()[0].color.a, 0.2f, 1e-6f);
    // A disabled group loses its alpha and its cut-off together, so the outer group reaches the
    // image again: 0.5 * 0.5 = 0.25.
    innerGroup->SetEnabled(false);
    EXPECT_NEAR(Build().vertices()[0].color.a, 0.25f, 1e-6f);
}

TEST_F(OverlayTest, HiddenObjectsAndDisabledGraphicsAreNotDrawnAndTheRestKeepHierarchyOrder) {
    Image* first = AddImage("First", canvas->transform(), {10, 10}, {0, 0}, {1, 0, 0, 1});
    Image* hidden = AddImage("Hidden", first->transform(), {10, 10}, {0, 0}, {0, 1, 0, 1});
    Image* child = AddImage("Child", first->transform(), {10, 10}, {0, 0}, {0, 0, 1, 1});
    Image* disabled = AddImage("Disabled", canvas->transform(), {10, 10}, {0, 0}, {1, 1, 0, 1});
    Image* last = AddImage("Last", canvas->transform(), {10, 10}, {0, 0}, {1, 1, 1, 1});
    // Two ways of leaving the drawing are covered: this one deactivates a whole object, the next
    // switches off a single component on an object that stays active.
    hidden->gameObject()->SetActive(false);
    disabled->SetEnabled(false);
    (void)last;
    (void)child;

    const OverlayList& drawn = Build();
    ASSERT_EQ(drawn.quadCount(), 3u);
    // Each quad has four vertices, so quads start at 0, 4 and 8. A parent comes before its
    // children and these before the parent's next sibling: First, Child, Last.
    EXPECT_EQ(drawn.vertices()[0].color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(drawn.vertices()[4].color, (Color{0, 0, 1, 1}));
    EXPECT_EQ(drawn.vertices()[8].color, (Color{1, 1, 1, 1}));

    // Showing it again through activation.
    hidden->gameObject()->SetActive(true);
    // Only Hidden comes back; the component switched off above stays out.
    EXPECT_EQ(Build().quadCount(), 4u);
}

TEST_F(OverlayTest, AFadedOutGroupAddsNothingAndDoesNotSplitTheBatchAroundIt) {
    AddImage("Before", canvas->transform(), {10, 10}, {0, 0}, {1, 0, 0, 1});
    RectTransform* panel = AddElement("Panel", canvas->transform(), {100, 100});
    CanvasGroup* group = panel->gameObject()->AddComponent<CanvasGroup>();
    group->alpha = 0;
    AddImage("Backdrop", panel->transform(), {100, 100}, {0, 0}, {0, 0, 0, 0.6f});
    // The text matters for the batch check: its glyphs use the font's texture, so drawing them,
    // even fully transparent, would separate the two plain images around the panel.
    panel->gameObject()->AddComponent<Text>()->text = "ab";
    AddImage("After", canvas->transform(), {10, 10}, {0, 0}, {0, 0, 1, 1});

    const OverlayList& drawn = Build();
    ASSERT_EQ(drawn.quadCount(), 2u);
    EXPECT_EQ(drawn.vertices()[4].color, (Color{0, 0, 1, 1}));
    ASSERT_EQ(drawn.batches().size(), 1u);
    // Two quads of 6 indices each, joined because nothing was added between them.
    EXPECT_EQ(drawn.batches()[0].indexCount, 12u);

    // Visible again, the panel adds its backdrop and one quad for each of the two letters, between
    // the two images: 1 + 1 + 2 + 1 = 5.
    group->alpha = 0.5f;
    EXPECT_EQ(Build().quadCount(), 5u);
}

TEST_F(OverlayTest, QuadsInARowThatShareATextureAreOneBatch) {
    for (const char* name : {"A", "B"}) AddImage(name, canvas->transform(), {10, 10}, {0, 0}, {1, 1, 1, 1});
    RectTransform* label = AddElement("Label", canvas->transform(), {100, 40});
    label->gameObject()->AddComponent<Text>()->text = "ab";
    // Has the same null texture as A and B but comes after the label. Joining their batch would
    // draw it beneath the text, so it must open a third one.
    AddImage("C", canvas->transform(), {10, 10}, {0, 0}, {1, 1, 1, 1});

    const OverlayList& drawn = Build();
    ASSERT_EQ(drawn.batches().size(), 3u);
    EXPECT_EQ(drawn.batches()[0].indexCount, 12u);
    EXPECT_EQ(drawn.batches()[1].texture, DefaultFont()->texture().get());
    // Two letters of 6 indices each share the font's texture, so the whole label is one batch.
    EXPECT_EQ(drawn.batches()[1].indexCount, 12u);
    EXPECT_EQ(drawn.batches()[2].indexCount, 6u);
}

TEST_F(OverlayTest, TextIsLaidOutInItsRectangleAndFollowsChangesAtRunTime) {
    RectTransform* rect = AddElement("Label", canvas->transform(), {80, 30}, {0, 0});
    Text* text = rect->gameObject()->AddComponent<Text>();
    text->text = "Gold";
    text->fontSize = 20;
    text->alignment = TextAnchor::MiddleCenter;
    text->color = {1, 0.8f, 0, 1};

    const OverlayList& drawn = Build();
    ASSERT_EQ(drawn.quadCount(), 4u);
    // A single value fills both components, so the first vertex replaces these extremes on both
    // axes. They are copies and keep the bounds of "Gold" when the list is rebuilt below.
    Vector2 low{1e9f}, high{-1e9f};
    for (const OverlayVertex& v : drawn.vertices()) {
        low = glm::min(low, v.position);
        high = glm::max(high, v.position);
        EXPECT_EQ(v.color, text->color);
    }
    // Inside the rectangle from (10, 35) to (90, 65), and about centred in it.
    EXPECT_GT(low.x, 10);
    EXPECT_LT(high.x, 90);
    EXPECT_GT(low.y, 35);
    EXPECT_LT(high.y, 65);
    EXPECT_NEAR((low.x + high.x) / 2, 50, 2);

    text->text = "12345";
    EXPECT_EQ(Build().quadCount(), 5u);
    text->fontSize = 40;
    // Holds the smallest x in its first component and the largest x in its second, not a point.
    Vector2 wider{1e9f, -1e9f};
    for (const OverlayVertex& v : Build().vertices())
        wider = {std::min(wider.x, v.position.x), std::max(wider.y, v.position.x)};
    // Doubling the font size alone would about double the width, and the fifth character takes it
    // beyond that. The check thus needs both changes to have reached the layout.
    EXPECT_GT(wider.y - wider.x, 2 * (high.x - low.x));
}

TEST_F(OverlayTest, AHigherSortingOrderIsDrawnOverTheCanvasesBelow) {
    Canvas* top = AddCanvas({100, 100});
    top->sortingOrder = 1;
    // Created before the image of the lower canvas, so the order in which the images were made
    // cannot explain the order expected below.
    AddImage("OnTop", top->transform(), {10, 10}, {0, 0}, {0, 1, 0, 1});
    AddImage("Below", canvas->transform(), {10, 10}, {0, 0}, {1, 0, 0, 1});
    const OverlayList& drawn = Build();
    ASSERT_EQ(drawn.quadCount(), 2u);
    EXPECT_EQ(drawn.vertices()[0].color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(drawn.vertices()[4].color, (Color{0, 1, 0, 1}));
}

}  // namespace
}  // namespace ui_test
