#include "InterfaceSprites.h"

#include "StrokeFont.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace art {

namespace {

// Gold, from its shadow to its shine.
const Rgba GoldShadow = Hex(0xD0810A);
const Rgba GoldDark = Hex(0xE89A10);
const Rgba Gold = Hex(0xFFC42E);
const Rgba GoldLight = Hex(0xFFD75E);
const Rgba GoldShine = Hex(0xFFEBA3);
const Rgba Glint = Hex(0xFFFFFF, 0.9f);

// A five-pointed star, its first point straight up.
std::array<Point, 10> Star(Point centre, float outer, float inner) {
    std::array<Point, 10> corners;
    for (size_t i = 0; i < corners.size(); ++i) {
        float angle = static_cast<float>(i) * std::numbers::pi_v<float> / 5;
        float radius = i % 2 ? inner : outer;
        corners[i] = {centre.x + radius * std::sin(angle), centre.y - radius * std::cos(angle)};
    }
    return corners;
}

// A hexagon standing on a corner.
std::array<Point, 6> Hexagon(Point centre, float radius) {
    std::array<Point, 6> corners;
    for (size_t i = 0; i < corners.size(); ++i) {
        float angle = static_cast<float>(i) * std::numbers::pi_v<float> / 3;
        corners[i] = {centre.x + radius * std::sin(angle), centre.y - radius * std::cos(angle)};
    }
    return corners;
}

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
SpriteArt GoldIcon() {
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
    const Rgba ink = Hex(0x2E3047);
    const Rgba glove = Hex(0xFFFFFF);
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
                    .Paint(finger(Outline) || fist(Outline), ink)
                    .Paint(finger(0), glove)
                    .Paint(fist(0), p.y > 96 ? gloveShade : glove)
                    .Paint(thumb(Outline - 1), ink)
                    .Paint(thumb(0), glove)
                    .Paint(folds, ink)
                    .colour();
            }};
}

// A bright rounded button standing on its own darker edge, the upper half lit.
SpriteArt Button() {
    const Rgba edge = Hex(0x1E9E50);
    const Rgba face = Hex(0x3DDC72);
    const Rgba lit = Hex(0x63E891);
    return {"button", 192, 80, {0.5f, 0.5f}, [=](Point p) {
                bool body = InRoundedRect(p, {2, 2}, {190, 70}, 22);
                return Layers()
                    .Paint(InRoundedRect(p, {2, 8}, {190, 78}, 22), edge)
                    .Paint(body, p.y < 34 ? lit : face)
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

// The four flat tones of a ribbon, from its lit top to the fold behind it.
struct RibbonColours {
    Rgba lit, face, tail, fold;
};

// The banner across the top of the settlement screen: a band with two notched tails folded behind it.
SpriteArt Banner(std::string name, RibbonColours colours) {
    return {std::move(name), 440, 120, {0.5f, 0.5f}, [=](Point p) {
                bool tails = InPolygon(p, {{0, 34}, {70, 34}, {70, 116}, {0, 116}, {22, 75}}) ||
                             InPolygon(p, {{440, 34}, {370, 34}, {370, 116}, {440, 116}, {418, 75}});
                bool folds = InPolygon(p, {{40, 100}, {70, 100}, {70, 116}}) ||
                             InPolygon(p, {{400, 100}, {370, 100}, {370, 116}});
                return Layers()
                    .Paint(tails, colours.tail)
                    .Paint(folds, colours.fold)
                    .Paint(InRoundedRect(p, {40, 8}, {400, 100}, 10), p.y < 52 ? colours.lit : colours.face)
                    .colour();
            }};
}

struct TitleLine {
    std::string text;
    float unit;  // pixels a letter unit
};

// A title in bold outlined capitals, each line centred, with a soft shadow below; the lower half of each
// letter is a shade darker.
SpriteArt Title(std::string name, const std::vector<TitleLine>& lines, Rgba lit, Rgba shade) {
    constexpr float Margin = 12, LineGap = 10, Outline = 3, ShadowDrop = 4;
    const Rgba ink = Hex(0x2E3047);
    const Rgba shadow = Hex(0x2E3047, 0.35f);
    struct Placed {
        TextLine line;
        float radius;  // of a stroke
        float middle;  // y where a letter turns to its shade
    };
    float widest = 0;
    for (const TitleLine& line : lines) widest = std::max(widest, TextLine::WidthOf(line.text, line.unit));
    const int width = static_cast<int>(std::ceil(widest + 2 * Margin));
    std::vector<Placed> placed;
    float top = Margin;
    for (const TitleLine& line : lines) {
        float left = (static_cast<float>(width) - TextLine::WidthOf(line.text, line.unit)) / 2;
        placed.push_back({TextLine(line.text, {left, top}, line.unit), line.unit * 0.55f, top + line.unit * 3});
        top += line.unit * 6 + LineGap;
    }
    const int height = static_cast<int>(std::ceil(top - LineGap + Margin));
    return {std::move(name), width, height, {0.5f, 0.5f}, [=](Point p) {
                Layers layers;
                for (const Placed& at : placed)
                    layers.Paint(at.line.Covers({p.x, p.y - ShadowDrop}, at.radius + Outline), shadow)
                        .Paint(at.line.Covers(p, at.radius + Outline), ink);
                for (const Placed& at : placed)
                    layers.Paint(at.line.Covers(p, at.radius), p.y < at.middle ? lit : shade);
                return layers.colour();
            }};
}

// The coin that flies to the gold counter at the end of a won level: a violet gem cut in two facets.
SpriteArt PurpleCoin() {
    constexpr int Size = 64;
    constexpr Point Centre{Size / 2, Size / 2};
    const std::array<Point, 6> outer = Hexagon(Centre, 30), inner = Hexagon(Centre, 19);
    return {"ui_Purple", Size, Size, {0.5f, 0.5f}, [=](Point p) {
                bool upperLeft = p.x + p.y < Centre.x + Centre.y;
                return Layers()
                    .Paint(InPolygon(p, outer), upperLeft ? Hex(0x9B4FE3) : Hex(0x7127B5))
                    .Paint(InPolygon(p, inner), upperLeft ? Hex(0xCB93FF) : Hex(0xA85CF2))
                    .Paint(InCapsule(p, {20, 22}, {26, 15}, 2.6f), Glint)
                    .colour();
            }};
}

}  // namespace

std::vector<SpriteArt> InterfaceSprites() {
    return {Coin(),
            GoldIcon(),
            Finger(),
            Button(),
            Panel(),
            Banner("ui_green", {Hex(0x63E891), Hex(0x3DDC72), Hex(0x1E9E50), Hex(0x157A3C)}),
            Banner("ui_red", {Hex(0xFF8080), Hex(0xFF5A5A), Hex(0xC93434), Hex(0x9E2424)}),
            Title("ui_level_conpleted", {{"LEVEL", 9}, {"COMPLETED", 7}}, Hex(0xFFD23F), Hex(0xFFB302)),
            Title("ui_you_lost", {{"YOU LOST", 9}}, Hex(0xFF7070), Hex(0xE84A4A)),
            PurpleCoin()};
}

}  // namespace art
