#pragma once
// Bold lettering for sprites: lines of stroke capitals, each centred, with an ink outline, a soft shadow
// below, and each letter lit above its middle and shaded below it.

#include "Raster.h"
#include "StrokeFont.h"

#include <string>
#include <vector>

namespace art {

struct LetterLine {
    std::string text;
    float unit;  // pixels a letter unit (a letter is 4 units wide, 6 high)
};

struct LetterStyle {
    Rgba lit, shade;
    float outline = 4;  // pixels of ink around the strokes
    float drop = 4;     // pixels the shadow lies below
    float weight = 0.55f;  // stroke radius in letter units
    float lineGap = 10;    // pixels between one line's letters and the next one's
};

class Lettering {
public:
    // The lines centred on `centreX`, the first one's letters starting at `top`.
    Lettering(const std::vector<LetterLine>& lines, float centreX, float top, LetterStyle style);

    // The width and height of the letters' strokes, without outline or shadow.
    static float WidthOf(const std::vector<LetterLine>& lines);
    static float HeightOf(const std::vector<LetterLine>& lines, float lineGap = LetterStyle{}.lineGap);

    // Paints shadow, outline and letters at `p` over what `layers` holds.
    void Paint(Layers& layers, Point p) const;

private:
    struct Placed {
        TextLine line;
        float radius;  // of a stroke
        float middle;  // y where a letter turns to its shade
    };
    std::vector<Placed> placed_;
    LetterStyle style_;
};

}  // namespace art
