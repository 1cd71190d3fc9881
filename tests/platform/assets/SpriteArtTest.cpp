// The interface atlas that the build draws into its asset folder: the image, the sprites it holds and how
// they look where it matters.

#include "platform/app/Engine.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/Sprite.h"
#include "platform/assets/Texture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

namespace {

using namespace platform;

class SpriteArtTest : public ::testing::Test {
protected:
    SpriteArtTest() {
        EngineSettings settings;
        settings.assetRoot = AssetRoot(MEDEVAC_BUILD_ASSETS);
        engine = std::make_unique<Engine>(settings);
        std::vector<Object*> all = Resources::LoadAll("ui");
        if (all.empty()) return;
        texture = dynamic_cast<Texture*>(all[0]);
        for (size_t i = 1; i < all.size(); ++i)
            if (auto* sprite = dynamic_cast<Sprite*>(all[i])) sprites[sprite->name()] = sprite;
    }

    // The colour at a point of a sprite given as fractions of its rectangle, (0, 0) the bottom-left.
    Color At(const Sprite& sprite, float u, float v) const {
        const RectInt& r = sprite.rect();
        int x = r.x + std::min(r.width - 1, static_cast<int>(u * static_cast<float>(r.width)));
        int y = r.y + std::min(r.height - 1, static_cast<int>((1 - v) * static_cast<float>(r.height)));
        return texture->GetPixel(x, y);
    }

    std::unique_ptr<Engine> engine;
    Texture* texture = nullptr;
    std::map<std::string, Sprite*> sprites;
};

TEST_F(SpriteArtTest, TheGeneratedImageDecodesAtItsSize) {
    std::string error;
    std::unique_ptr<Texture> image = Texture::LoadPng(AssetRoot(MEDEVAC_BUILD_ASSETS), "Resources/ui.png", error);
    ASSERT_NE(image, nullptr) << error;
    EXPECT_EQ(image->width(), 2048);
    EXPECT_EQ(image->height(), 1024);
    EXPECT_EQ(image->name(), "ui");
}

TEST_F(SpriteArtTest, TheAtlasHoldsEveryInterfaceSpriteOnItsTexture) {
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width(), 2048);
    EXPECT_EQ(texture->height(), 1024);
    std::vector<std::string> names;
    for (const auto& [name, sprite] : sprites) names.push_back(name);
    // The sandbox's pieces, the run's pieces, the settlement screen's banners, titles, panel, picture,
    // buttons and flying coin, and the settings' gear and switches.
    EXPECT_EQ(names, (std::vector<std::string>{"badge_level", "button", "button_next", "button_retry", "coin",
                                               "finger", "gear_button", "gem_coin", "gold_icon", "guide_hand",
                                               "guide_label", "guide_track", "panel", "panel_prize", "pill_gold",
                                               "switch_off", "switch_on", "try_heart", "ui_Purple", "ui_green",
                                               "ui_level_conpleted", "ui_red", "ui_you_lost"}));
    for (const auto& [name, sprite] : sprites) {
        SCOPED_TRACE(name);
        EXPECT_EQ(sprite->texture().get(), texture);
        EXPECT_EQ(sprite->nativeSize(), Vector2(sprite->rect().width, sprite->rect().height));
        EXPECT_EQ(sprite->pixelsPerUnit(), 100);
    }
    EXPECT_EQ(sprites["coin"]->nativeSize(), Vector2(96, 96));
    EXPECT_EQ(sprites["finger"]->nativeSize(), Vector2(96, 128));
}

TEST_F(SpriteArtTest, SpritesDoNotOverlapAndNothingIsDrawnBetweenThem) {
    ASSERT_NE(texture, nullptr);
    ASSERT_FALSE(sprites.empty());
    std::vector<int> owners(static_cast<size_t>(texture->width() * texture->height()), 0);
    for (const auto& [name, sprite] : sprites) {
        const RectInt& r = sprite->rect();
        for (int y = r.y; y < r.y + r.height; ++y)
            for (int x = r.x; x < r.x + r.width; ++x) ++owners[static_cast<size_t>(y * texture->width() + x)];
    }
    int overlapping = 0, paintedOutside = 0;
    for (int y = 0; y < texture->height(); ++y) {
        for (int x = 0; x < texture->width(); ++x) {
            int owner = owners[static_cast<size_t>(y * texture->width() + x)];
            overlapping += owner > 1;
            paintedOutside += owner == 0 && texture->GetPixel(x, y).a > 0;
        }
    }
    EXPECT_EQ(overlapping, 0);
    EXPECT_EQ(paintedOutside, 0);
}

TEST_F(SpriteArtTest, EachSpriteLooksTheWayItsNameSays) {
    ASSERT_EQ(sprites.size(), 23u);
    const Sprite& coin = *sprites["coin"];
    Color centre = At(coin, 0.5f, 0.5f);
    EXPECT_EQ(centre.a, 1);
    EXPECT_GT(centre.r, 0.9f);  // gold: red over green over blue
    EXPECT_GT(centre.r, centre.g);
    EXPECT_GT(centre.g, centre.b + 0.3f);
    EXPECT_EQ(At(coin, 0, 0).a, 0);  // a disc leaves its corners clear
    // An anti-aliased edge: on the diagonal out of the disc some pixel is partly covered.
    int partly = 0;
    for (float u = 0.5f; u < 1; u += 1.0f / 96) partly += At(coin, u, u).a > 0 && At(coin, u, u).a < 1;
    EXPECT_GT(partly, 0);

    Color panel = At(*sprites["panel"], 0.5f, 0.5f);
    EXPECT_GT(panel.a, 0.3f);  // see-through
    EXPECT_LT(panel.a, 0.95f);
    EXPECT_EQ(At(*sprites["button"], 0.5f, 0.5f).a, 1);
    EXPECT_EQ(At(*sprites["gold_icon"], 0.5f, 0.5f).a, 1);

    Color green = At(*sprites["ui_green"], 0.5f, 0.5f), red = At(*sprites["ui_red"], 0.5f, 0.5f);
    EXPECT_EQ(green.a, 1);
    EXPECT_GT(green.g, green.r + 0.3f);
    EXPECT_EQ(red.a, 1);
    EXPECT_GT(red.r, red.g + 0.3f);
    Color violet = At(*sprites["ui_Purple"], 0.5f, 0.5f);
    EXPECT_EQ(violet.a, 1);
    EXPECT_GT(std::min(violet.r, violet.b), violet.g + 0.2f);
    // The titles are lettering on a clear ground.
    for (const char* title : {"ui_level_conpleted", "ui_you_lost"}) {
        const RectInt& r = sprites[title]->rect();
        int opaque = 0;
        for (int y = r.y; y < r.y + r.height; ++y)
            for (int x = r.x; x < r.x + r.width; ++x) opaque += texture->GetPixel(x, y).a == 1;
        EXPECT_GT(opaque, r.width * r.height / 8) << title;
        EXPECT_LT(opaque, r.width * r.height / 2) << title;
        EXPECT_EQ(At(*sprites[title], 0, 0).a, 0) << title;
    }

    // The finger's pivot is its fingertip: a white glove there, nothing at the far corner.
    const Sprite& finger = *sprites["finger"];
    Color tip = At(finger, finger.pivot().x, finger.pivot().y);
    EXPECT_EQ(tip.a, 1);
    EXPECT_GT(std::min({tip.r, tip.g, tip.b}), 0.9f);
    EXPECT_GT(finger.pivot().y, 0.7f);  // near the top
    EXPECT_EQ(At(finger, 0.98f, 0.98f).a, 0);

    // The settings: a gear with a hole in its middle, a green switch with its knob to the right and a grey one
    // with it to the left.
    const Sprite& gear = *sprites["gear_button"];
    Color hole = At(gear, 0.5f, 0.5f), tooth = At(gear, 0.5f + 0.25f, 0.5f);
    EXPECT_LT(std::max({hole.r, hole.g, hole.b}), 0.8f) << "the button shows through the gear's hole";
    EXPECT_GT(std::min({tooth.r, tooth.g, tooth.b}), 0.9f) << "the gear is white";
    Color on = At(*sprites["switch_on"], 0.25f, 0.5f), off = At(*sprites["switch_off"], 0.75f, 0.5f);
    EXPECT_GT(on.g, on.r + 0.3f);
    EXPECT_LT(std::max({off.r, off.g, off.b}) - std::min({off.r, off.g, off.b}), 0.15f) << "grey";
    for (const char* name : {"switch_on", "switch_off"}) {
        const Sprite& sprite = *sprites[name];
        const bool knobRight = std::string(name) == "switch_on";
        Color knob = At(sprite, knobRight ? 0.73f : 0.27f, 0.5f);
        EXPECT_GT(std::min({knob.r, knob.g, knob.b}), 0.9f) << name << ": the white knob";
    }
}

}  // namespace
