// The pieces of the run's screen: the gold count and its coin, the level badge, and the swipe guide.

#include "InterfaceSprites.h"
#include "Lettering.h"
#include "Palette.h"
#include "Shapes.h"

namespace art {

namespace {

// The game's coin: a gold rim in two facets around a violet gem cut in two facets, drawn on a 64-pixel
// design scaled to `size`.
SpriteArt GemCoin(std::string name, int size) {
    constexpr Point Centre{32, 32};
    const std::array<Point, 6> gem = Hexagon(Centre, 17), table = Hexagon(Centre, 10);
    const float scale = 64.0f / static_cast<float>(size);
    return {std::move(name), size, size, {0.5f, 0.5f}, [=](Point pixel) {
                Point p{pixel.x * scale, pixel.y * scale};
                bool upperLeft = p.x + p.y < Centre.x + Centre.y;
                return Layers()
                    .Paint(InCircle(p, Centre, 31.5f), Ink)
                    .Paint(InCircle(p, Centre, 29), upperLeft ? GoldLight : GoldDark)
                    .Paint(InCircle(p, Centre, 24), upperLeft ? Gold : GoldShadow)
                    .Paint(InGrownPolygon(p, gem, 1.5f), Ink)
                    .Paint(InPolygon(p, gem), upperLeft ? Violet.face : Violet.edge)
                    .Paint(InPolygon(p, table), upperLeft ? Violet.lit : Violet.face)
                    .Paint(InCapsule(p, {14, 22}, {21, 13}, 2.4f), Glint)
                    .colour();
            }};
}

// A pill with an ink outline and a light rim, its upper half lit, with a gloss along its top.
SpriteArt Pill(std::string name, int width, int height, Rgba rim, Tones tones) {
    const float w = static_cast<float>(width), h = static_cast<float>(height), r = h / 2;
    return {std::move(name), width, height, {0.5f, 0.5f}, [=](Point p) {
                return Layers()
                    .Paint(InRoundedRect(p, {0, 0}, {w, h}, r), Ink)
                    .Paint(InRoundedRect(p, {4, 4}, {w - 4, h - 4}, r - 4), rim)
                    .Paint(InRoundedRect(p, {10, 10}, {w - 10, h - 10}, r - 10), p.y < h / 2 ? tones.lit : tones.face)
                    .Paint(InCapsule(p, {r, 20}, {w * 0.45f, 20}, 4), Hex(0xFFFFFF, 0.35f))
                    .colour();
            }};
}

// A hand in a white glove over a teal cuff, pointing up, with a ring where the fingertip touches. Drawn on
// a 96 x 128 design scaled by 1.5625; the pivot is the fingertip.
SpriteArt GuideHand() {
    constexpr float Scale = 1.5625f;
    constexpr Point Tip{40, 22};
    constexpr float Outline = 4;
    const Rgba gloveShade = Hex(0xDCDFEB);
    const Rgba cuff = Hex(0x1FA39A), cuffShade = Hex(0x15786F);
    const Rgba ring = Hex(0xFFFFFF, 0.7f);
    const int width = static_cast<int>(96 * Scale), height = static_cast<int>(128 * Scale);
    return {"guide_hand", width, height, {Tip.x / 96, 1 - Tip.y / 128}, [=](Point pixel) {
                Point p{pixel.x / Scale, pixel.y / Scale};
                auto finger = [&](float grow) { return InCapsule(p, Tip, {Tip.x, 62}, 10.5f + grow); };
                auto fist = [&](float grow) {
                    return InRoundedRect(p, {22 - grow, 54 - grow}, {76 + grow, 106 + grow}, 16 + grow);
                };
                auto thumb = [&](float grow) { return InCapsule(p, {27, 74}, {46, 86}, 8 + grow); };
                auto sleeve = [&](float grow) {
                    return InRoundedRect(p, {26 - grow, 100 - grow}, {72 + grow, 126 + grow}, 5 + grow);
                };
                bool folds = InCapsule(p, {58, 68}, {70, 68}, 1.8f) || InCapsule(p, {58, 82}, {70, 82}, 1.8f) ||
                             InCapsule(p, {58, 96}, {70, 96}, 1.8f);
                return Layers()
                    .Paint(InCircle(p, Tip, 20) && !InCircle(p, Tip, 15.5f), ring)
                    .Paint(finger(Outline) || fist(Outline) || sleeve(Outline), Ink)
                    .Paint(sleeve(0), p.x < 49 ? cuff : cuffShade)
                    .Paint(finger(0), White)
                    .Paint(fist(0), p.y > 90 ? gloveShade : White)
                    .Paint(thumb(Outline - 1), Ink)
                    .Paint(thumb(0), White)
                    .Paint(folds, Ink)
                    .Paint(InCapsule(p, {35, 28}, {35, 44}, 2), Hex(0xDCDFEB))
                    .colour();
            }};
}

// The path the finger swipes along: a soft bar with an arrowhead at either end.
SpriteArt GuideTrack() {
    constexpr float Width = 420, Middle = 32;
    const Rgba bar = Hex(0xFFFFFF, 0.55f), outline = Hex(0x2E3047, 0.45f);
    auto heads = [=](Point p, float grow) {
        return InGrownPolygon(p, {{6, Middle}, {46, Middle - 24}, {46, Middle + 24}}, grow) ||
               InGrownPolygon(p, {{Width - 6, Middle}, {Width - 46, Middle - 24}, {Width - 46, Middle + 24}}, grow);
    };
    return {"guide_track", static_cast<int>(Width), 64, {0.5f, 0.5f}, [=](Point p) {
                return Layers()
                    .Paint(InCapsule(p, {40, Middle}, {Width - 40, Middle}, 12) || heads(p, 3), outline)
                    .Paint(InCapsule(p, {40, Middle}, {Width - 40, Middle}, 9), bar)
                    .Paint(heads(p, 0), White)
                    .colour();
            }};
}

// What the guide tells the player, in bold white capitals.
SpriteArt GuideLabel() {
    const std::vector<LetterLine> lines{{"SWIPE TO STEER", 7.5f}};
    constexpr float Margin = 14;
    const float width = Lettering::WidthOf(lines) + 2 * Margin, height = Lettering::HeightOf(lines) + 2 * Margin;
    const Lettering lettering(lines, width / 2, Margin, {White, Hex(0xE6E9F5), 4, 4});
    return {"guide_label", static_cast<int>(width), static_cast<int>(height), {0.5f, 0.5f}, [=](Point p) {
                Layers layers;
                lettering.Paint(layers, p);
                return layers.colour();
            }};
}

}  // namespace

std::vector<SpriteArt> HudSprites() {
    return {GemCoin("gem_coin", 112),
            GemCoin("ui_Purple", 64),
            Pill("pill_gold", 300, 100, Hex(0xFFFFFF, 0.5f), {Hex(0x26325E, 0.85f), Hex(0x1B2547, 0.85f), {}}),
            Pill("badge_level", 340, 100, White, Navy),
            GuideHand(),
            GuideTrack(),
            GuideLabel()};
}

}  // namespace art
