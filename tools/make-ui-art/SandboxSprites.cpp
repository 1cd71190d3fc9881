// The plain pieces that the canvas sandbox shows: a gold coin, a gold bar, a pointing hand, a button and a
// see-through panel. The example asset bundles cut the coin, the bar and the hand out of the atlas's texture
// by their rectangles, so those three keep their places.

#include "InterfaceSprites.h"
#include "Palette.h"
#include "Shapes.h"

namespace art {

namespace {

// A coin seen from the front: a rim in two facets around a face in two facets, with a star on it.
SpriteArt Coin() {
    constexpr int Size = 96;
    constexpr Point Centre{Size / 2, Size / 2};
    const std::array<Point, 10> star = Star(Centre, 20, 8.5f);
    return {"coin", Size, Size, {0.5f, 0.5f}, [=](Point p) {
                bool upperLeft = p.x + p.y < Centre.x + Centre.y;
                return Layers()
                    .Paint(InCircle(p, Centre, 46), upperLeft ? GoldDark : GoldShadow)
                    .Paint(InCircle(p, Centre, 37), upperLeft ? GoldLight : Gold)
                    .Paint(InPolygon(p, star), upperLeft ? GoldShine : GoldLight)
                    .Paint(InCapsule(p, {25, 36}, {34, 24}, 3.2f), Glint)
                    .colour();
            }};
}

// A gold bar: its top, its front and the edge it stands on, with a sparkle.
SpriteArt GoldBar() {
    return {"gold_icon", 64, 64, {0.5f, 0.5f}, [](Point p) {
                bool sparkle = InPolygon(p, {{51, 4},
                                             {53.5f, 11.5f},
                                             {61, 14},
                                             {53.5f, 16.5f},
                                             {51, 24},
                                             {48.5f, 16.5f},
                                             {41, 14},
                                             {48.5f, 11.5f}});
                return Layers()
                    .Paint(InPolygon(p, {{4, 50}, {60, 50}, {57, 57}, {7, 57}}), GoldShadow)
                    .Paint(InPolygon(p, {{13, 30}, {51, 30}, {60, 50}, {4, 50}}), Gold)
                    .Paint(InPolygon(p, {{20, 16}, {44, 16}, {51, 30}, {13, 30}}), GoldLight)
                    .Paint(InPolygon(p, {{13, 30}, {20, 30}, {11, 50}, {4, 50}}), GoldDark)
                    .Paint(sparkle, Glint)
                    .colour();
            }};
}

// A hand in a white glove pointing up, with a ring where the fingertip touches. The pivot is the fingertip.
SpriteArt Finger() {
    constexpr int Width = 96, Height = 128;
    constexpr Point Tip{40, 22};
    constexpr float Outline = 4;
    const Rgba gloveShade = Hex(0xDCDFEB);
    const Rgba ring = Hex(0xFFFFFF, 0.6f);
    return {"finger", Width, Height, {Tip.x / Width, 1 - Tip.y / Height}, [=](Point p) {
                auto finger = [&](float grow) { return InCapsule(p, Tip, {Tip.x, 66}, 11 + grow); };
                auto fist = [&](float grow) {
                    return InRoundedRect(p, {22 - grow, 56 - grow}, {78 + grow, 114 + grow}, 16 + grow);
                };
                auto thumb = [&](float grow) { return InCapsule(p, {27, 76}, {47, 88}, 8 + grow); };
                bool folds = InCapsule(p, {58, 71}, {72, 71}, 1.8f) || InCapsule(p, {58, 86}, {72, 86}, 1.8f) ||
                             InCapsule(p, {58, 101}, {72, 101}, 1.8f);
                return Layers()
                    .Paint(InCircle(p, Tip, 20) && !InCircle(p, Tip, 16), ring)
                    .Paint(finger(Outline) || fist(Outline), Ink)
                    .Paint(finger(0), White)
                    .Paint(fist(0), p.y > 96 ? gloveShade : White)
                    .Paint(thumb(Outline - 1), Ink)
                    .Paint(thumb(0), White)
                    .Paint(folds, Ink)
                    .colour();
            }};
}

// A bright rounded button standing on its own darker edge, the upper half lit.
SpriteArt Button() {
    return {"button", 192, 80, {0.5f, 0.5f}, [](Point p) {
                bool body = InRoundedRect(p, {2, 2}, {190, 70}, 22);
                return Layers()
                    .Paint(InRoundedRect(p, {2, 8}, {190, 78}, 22), Green.edge)
                    .Paint(body, p.y < 34 ? Green.lit : Green.face)
                    .colour();
            }};
}

// A dark see-through panel with a light border.
SpriteArt Panel() {
    const Rgba border = Hex(0xFFFFFF, 0.55f);
    const Rgba fill = Hex(0x1B2547, 0.78f);
    return {"panel", 160, 160, {0.5f, 0.5f}, [=](Point p) {
                bool inner = InRoundedRect(p, {4, 4}, {156, 156}, 24);
                return Layers()
                    .Paint(InRoundedRect(p, {0, 0}, {160, 160}, 28) && !inner, border)
                    .Paint(inner, fill)
                    .colour();
            }};
}

// Where the example bundles cut the coin, the bar and the hand.
SpriteArt PinnedAt(SpriteArt sprite, int x, int y) {
    sprite.pinned = Placement{x, y};
    return sprite;
}

}  // namespace

std::vector<SpriteArt> SandboxSprites() {
    return {PinnedAt(Coin(), 886, 164), PinnedAt(GoldBar(), 605, 286), PinnedAt(Finger(), 526, 2), Button(), Panel()};
}

}  // namespace art
