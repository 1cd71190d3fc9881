/*
 * Places each line of text once, in the constructor, so that Paint only has to test a point
 * against the stored strokes. The measuring functions use the same 6-unit letter height and gap as
 * the layout, so a caller can size a sprite before building the lettering.
 */
#include "Lettering.h"

#include "Palette.h"

#include <algorithm>

namespace art {

Lettering::Lettering(const std::vector<LetterLine>& lines, float centreX, float top, LetterStyle style)
    : style_(style) {
    for (const LetterLine& line : lines) {
        float left = centreX - TextLine::WidthOf(line.text, line.unit) / 2;
        placed_.push_back({TextLine(line.text, {left, top}, line.unit), line.unit * style.weight, top + line.unit * 3});
        top += line.unit * 6 + style.lineGap;
    }
}

float Lettering::WidthOf(const std::vector<LetterLine>& lines) {
    float widest = 0;
    for (const LetterLine& line : lines) widest = std::max(widest, TextLine::WidthOf(line.text, line.unit));
    return widest;
}

float Lettering::HeightOf(const std::vector<LetterLine>& lines, float lineGap) {
    float height = 0;
    for (const LetterLine& line : lines) height += line.unit * 6 + lineGap;
    // The loop adds a gap after the last line too, so one comes off: two lines of unit 5 with gap
    // 10 give 80 - 10 = 70.
    return lines.empty() ? 0 : height - lineGap;
}

void Lettering::Paint(Layers& layers, Point p) const {
    // Every outline before any letter, so that one line's outline never covers another's letters.
    for (const Placed& at : placed_)
        layers.Paint(at.line.Covers({p.x, p.y - style_.drop}, at.radius + style_.outline), InkShadow)
            .Paint(at.line.Covers(p, at.radius + style_.outline), Ink);
    for (const Placed& at : placed_) layers.Paint(at.line.Covers(p, at.radius), p.y < at.middle ? style_.lit : style_.shade);
}

}  // namespace art
