// The pieces of the settlement screens: the result banners and titles, the prize panel, the lost screen's
// broken heart, and the two buttons with their labels.

#include "InterfaceSprites.h"
#include "Lettering.h"
#include "Palette.h"
#include "Shapes.h"

#include <cmath>

namespace art {

namespace {

constexpr int BigSpriteSamples = 4;  // 16 samples a pixel are plenty for sprites this large
// In pixels: the ribbon and the heart grow by this much for their ink rim, while the labelled
// button insets its coloured parts by it.
constexpr float Outline = 5;

// A ribbon across the screen: a band with its top lit and a stitched seam along either edge, and two notched
// tails folded behind it; a won banner carries a star at either end of the band.
SpriteArt Ribbon(std::string name, Tones tones, Rgba fold, bool stars) {
    constexpr float Width = 910, Height = 200;
    // With the outline the band covers y from 5 to 171, which leaves the lower part of the tails
    // in view.
    constexpr Point BandMin{70, 10}, BandMax{Width - 70, 166};
    // The fifth corner, at x 48, cuts the notch into the outer end. That makes the polygon
    // concave, which InPolygon allows.
    const std::array<Point, 5> leftTail{{{4, 58}, {150, 58}, {150, 192}, {4, 192}, {48, 125}}};
    const std::array<Point, 5> rightTail{
        {{Width - 4, 58}, {Width - 150, 58}, {Width - 150, 192}, {Width - 4, 192}, {Width - 48, 125}}};
    // The triangle below the band where the tail turns behind it: from x 100 to 150 along the
    // band's lower edge, then down to the tail's corner at y 192.
    const std::array<Point, 3> leftFold{{{BandMin.x + 30, BandMax.y}, {150, BandMax.y}, {150, 192}}};
    const std::array<Point, 3> rightFold{{{BandMax.x - 30, BandMax.y}, {Width - 150, BandMax.y}, {Width - 150, 192}}};
    const std::array<Point, 10> leftStar = Star({175, 90}, 30, 13), rightStar = Star({Width - 175, 90}, 30, 13);
    const Rgba seam = Hex(0xFFFFFF, 0.75f);
    // The shader runs after this function has returned, so it captures the corner lists and
    // colours by value.
    return {std::move(name), static_cast<int>(Width), static_cast<int>(Height), {0.5f, 0.5f},
            [=](Point p) {
                bool tails = InPolygon(p, leftTail) || InPolygon(p, rightTail);
                // Stitches of 17 pixels with gaps of 13, kept 30 pixels clear of the band's ends.
                // The pattern counts from the sprite's left edge, so the first stitch, from x 100,
                // is cut short at 107.
                bool dashed = std::fmod(p.x, 30.0f) < 17 && p.x > BandMin.x + 30 && p.x < BandMax.x - 30;
                // Both seams run 18 pixels inside the band, at y 28 and 148, and are 5 pixels
                // thick.
                bool seams = dashed && (InCapsule(p, {0, 28}, {Width, 28}, 2.5f) ||
                                        InCapsule(p, {0, BandMax.y - 18}, {Width, BandMax.y - 18}, 2.5f));
                Layers layers;
                // Painted from back to front: the tails and folds must come before the band, which
                // hides their upper parts.
                layers.Paint(InGrownPolygon(p, leftTail, Outline) || InGrownPolygon(p, rightTail, Outline), Ink)
                    .Paint(tails, tones.edge)
                    .Paint(InPolygon(p, leftFold) || InPolygon(p, rightFold), fold)
                    .Paint(InRoundedRect(p, {BandMin.x - Outline, BandMin.y - Outline},
                                         {BandMax.x + Outline, BandMax.y + Outline}, 26 + Outline),
                           Ink)
                    .Paint(InRoundedRect(p, BandMin, BandMax, 26), p.y < 80 ? tones.lit : tones.face)
                    .Paint(seams, seam);
                // The stars come last so that they lie on the band.
                if (stars)
                    layers.Paint(InGrownPolygon(p, leftStar, 4) || InGrownPolygon(p, rightStar, 4), Ink)
                        .Paint(InPolygon(p, leftStar) || InPolygon(p, rightStar), p.y < 88 ? GoldShine : Gold);
                return layers.colour();
            },
            BigSpriteSamples};
}

// A title in bold outlined capitals on a clear ground.
SpriteArt Title(std::string name, const std::vector<LetterLine>& lines, Rgba lit, Rgba shade) {
    constexpr float Margin = 24;
    const LetterStyle style{lit, shade, 6, 6, 0.6f, 30};
    // The sprite is sized from its text, with a margin on every side and extra height for the
    // drop, so a longer title makes a larger sprite.
    const float width = Lettering::WidthOf(lines) + 2 * Margin;
    const float height = Lettering::HeightOf(lines, style.lineGap) + 2 * Margin + style.drop;
    const Lettering lettering(lines, width / 2, Margin, style);
    // Rounded up, so that a fraction of a pixel is not cut from the right or the bottom.
    return {std::move(name), static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height)), {0.5f, 0.5f},
            [=](Point p) {
                Layers layers;
                lettering.Paint(layers, p);
                return layers.colour();
            },
            BigSpriteSamples};
}

// A cream card in a gold frame, for the reward.
SpriteArt PrizePanel() {
    constexpr float Width = 520, Height = 170;
    // Both halves of the card are opaque creams; the lighter one is used above y 74.
    const Rgba cream = Hex(0xFFF6E0), creamLit = Hex(0xFFFBF0);
    return {"panel_prize", static_cast<int>(Width), static_cast<int>(Height), {0.5f, 0.5f},
            [=](Point p) {
                // Each layer leaves a rim of the one before it: 5 pixels of ink, then 10 of gold.
                // The corner radius shrinks with the inset, from 40 to 35 to 26, to keep the rims
                // about even. The card ends at y 162, and the last 8 rows show only the shadow.
                return Layers()
                    .Paint(InRoundedRect(p, {4, 12}, {Width - 4, Height}, 40), InkShadow)
                    .Paint(InRoundedRect(p, {0, 0}, {Width, Height - 8}, 40), Ink)
                    .Paint(InRoundedRect(p, {5, 5}, {Width - 5, Height - 13}, 35), p.y < 80 ? GoldLight : GoldDark)
                    .Paint(InRoundedRect(p, {15, 15}, {Width - 15, Height - 23}, 26), p.y < 74 ? creamLit : cream)
                    .colour();
            },
            BigSpriteSamples};
}

// A red heart broken in two by a crack, lit from the upper left.
SpriteArt BrokenHeart() {
    constexpr float Width = 300, Height = 260;
    // Two overlapping circles make the lobes and a triangle the point. Growing all three by the
    // same amount gives an even outline.
    auto heart = [](Point p, float grow) {
        return InCircle(p, {92, 92}, 72 + grow) || InCircle(p, {208, 92}, 72 + grow) ||
               InGrownPolygon(p, {{30, 128}, {270, 128}, {150, 244}}, grow);
    };
    // The crack starts at y 44, just above the notch where the lobes meet (about y 49), and ends
    // at y 250, below the tip at 244, so it splits the heart all the way through.
    const std::array<Point, 6> crack{{{150, 44}, {128, 98}, {166, 140}, {136, 184}, {156, 226}, {150, 250}}};
    return {"try_heart", static_cast<int>(Width), static_cast<int>(Height), {0.5f, 0.5f},
            [=](Point p) {
                bool cracked = false;
                // Each pair of neighbouring points is one stroke, 10 pixels thick; six points give
                // five strokes.
                for (size_t i = 1; i < crack.size(); ++i) cracked = cracked || InCapsule(p, crack[i - 1], crack[i], 5);
                // A diagonal border: the centre of the left lobe (92 + 92 = 184) is lit, that of
                // the right one (208 + 92 = 300) is not.
                bool lit = p.x + p.y < 260;
                // Testing the point 8 pixels higher moves the shadow 8 pixels down. Its lowest
                // point is 244 + 5 + 8 = 257, still within the height of 260.
                return Layers()
                    .Paint(heart({p.x, p.y - 8}, Outline), InkShadow)
                    .Paint(heart(p, Outline), Ink)
                    .Paint(heart(p, 0), lit ? Red.lit : (p.y > 150 ? Red.edge : Red.face))
                    .Paint(InCapsule(p, {56, 70}, {80, 46}, 9), Glint)
                    .Paint(cracked, Ink)
                    .colour();
            },
            BigSpriteSamples};
}

// A big rounded button on its own darker edge, the upper half lit, a gloss at the top, and its label.
SpriteArt LabelledButton(std::string name, const std::string& label, Tones tones) {
    // Edge is how much of the darker side shows below the face: the face ends at y 131 and the
    // side at 145.
    constexpr float Width = 440, Height = 150, Edge = 14;
    const std::vector<LetterLine> lines{{label, 13}};
    // The label is placed by the 136 pixels above the edge, not by the full height, so that it
    // sits in the middle of the face.
    const Lettering lettering(lines, Width / 2, (Height - Edge - Lettering::HeightOf(lines)) / 2,
                              {White, Hex(0xEEF1FA), 5, 5});
    return {std::move(name), static_cast<int>(Width), static_cast<int>(Height), {0.5f, 0.5f},
            [=](Point p) {
                Layers layers;
                // The face runs from y 5 to 131, so the change from lit to plain at y 68 is its
                // exact middle.
                layers.Paint(InRoundedRect(p, {0, 0}, {Width, Height}, 44), Ink)
                    .Paint(InRoundedRect(p, {Outline, Edge}, {Width - Outline, Height - Outline}, 39), tones.edge)
                    .Paint(InRoundedRect(p, {Outline, Outline}, {Width - Outline, Height - Edge - Outline}, 39),
                           p.y < (Height - Edge) / 2 ? tones.lit : tones.face)
                    .Paint(InCapsule(p, {48, 26}, {150, 26}, 7), Hex(0xFFFFFF, 0.5f));
                lettering.Paint(layers, p);
                return layers.colour();
            },
            BigSpriteSamples};
}

}  // namespace

// The names are stored in the sprites exactly as spelled here. Only the green ribbon gets stars.
std::vector<SpriteArt> SettlementSprites() {
    return {Ribbon("ui_green", Green, Hex(0x157A3C), true),
            Ribbon("ui_red", Red, Hex(0x9E2424), false),
            Title("ui_level_conpleted", {{"LEVEL", 12}, {"COMPLETED", 15}}, Hex(0xFFE066), Hex(0xFFB302)),
            Title("ui_you_lost", {{"YOU LOST", 16}}, Hex(0xFF8A80), Hex(0xF04848)),
            PrizePanel(),
            BrokenHeart(),
            LabelledButton("button_next", "NEXT", Green),
            LabelledButton("button_retry", "RETRY", Orange)};
}

}  // namespace art
