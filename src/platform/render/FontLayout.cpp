/*
 * Turns UTF-8 text into positioned glyph quads. LayOutText decodes the text, swaps code points the
 * font lacks for '?', lets Layout cut the result into index ranges, one per line, and then walks a
 * pen along each line from the top baseline down. Widths measured for wrapping and alignment use
 * the same kerning and advances as that final walk, so the two must stay in step. TextLayoutCache
 * keeps the last result together with its inputs.
 */
#include "platform/render/FontLayout.h"

#include "platform/render/Font.h"

namespace platform {

namespace {

// Half-open range of indices into the code points; the blank or line feed a line was broken at
// belongs to neither line.
struct Line {
    size_t begin;
    size_t end;
};

// Every code point but a line feed must be one the font finds, as Step uses Find's result without
// a test.
class Layout {
public:
    Layout(const Font& font, std::u32string points, float scale)
        : font_(font), points_(std::move(points)), scale_(scale) {}

    // The lines of the text, broken at line feeds and, with a width, between words that pass it.
    std::vector<Line> Lines(float maximumWidth) const {
        std::vector<Line> lines;
        size_t start = 0;
        // Runs one past the end to close the last line, so empty text still gives one line and
        // "a\n" gives two.
        for (size_t i = 0; i <= points_.size(); ++i) {
            if (i < points_.size() && points_[i] != U'\n') continue;
            if (maximumWidth > 0)
                Wrap(start, i, maximumWidth, lines);
            else
                lines.push_back({start, i});
            start = i + 1;
        }
        return lines;
    }

    // Width of the characters from `begin` to `end`, trailing blanks left out.
    float Width(size_t begin, size_t end) const {
        while (end > begin && points_[end - 1] == U' ') --end;
        float width = 0;
        for (size_t i = begin; i < end; ++i) width += Step(i, begin);
        return width;
    }

    // The pen's move from the character before `i` (none at `begin`) to the one after `i`.
    float Step(size_t i, size_t begin) const {
        float kerning = i > begin ? font_.Kerning(points_[i - 1], points_[i]) : 0;
        return (kerning + font_.Find(points_[i])->advance) * scale_;
    }

    const std::u32string& points() const { return points_; }

private:
    // Breaks at the last blank once a visible character passes the width; `end` in lastBlank means
    // none yet, so a word too long for a line stays whole. With advances of 10, no kerning and a
    // width of 50, "aa bb cc" reaches 70 at the first c and gives "aa bb" and "cc".
    void Wrap(size_t begin, size_t end, float maximumWidth, std::vector<Line>& lines) const {
        size_t lineStart = begin;
        size_t lastBlank = end;
        float pen = 0;
        for (size_t i = begin; i < end; ++i) {
            if (points_[i] == U' ') lastBlank = i;
            pen += Step(i, lineStart);
            if (pen > maximumWidth && lastBlank != end && lastBlank > lineStart && points_[i] != U' ') {
                lines.push_back({lineStart, lastBlank});
                lineStart = lastBlank + 1;
                lastBlank = end;
                // Measured afresh, since the first character of a line takes no kerning from the
                // blank before it.
                pen = Width(lineStart, i + 1);
            }
        }
        lines.push_back({lineStart, end});
    }

    const Font& font_;
    std::u32string points_;
    float scale_;
};

}  // namespace

// The bytes C3 A9 show the steps: C3 announces one more byte and gives 3, A9 adds its low six
// bits, and 3 << 6 | 0x29 is U+00E9.
std::u32string DecodeUtf8(std::string_view text) {
    std::u32string points;
    points.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        auto byte = static_cast<unsigned char>(text[i]);
        int extra = byte < 0x80           ? 0
                    : (byte >> 5) == 0x6  ? 1
                    : (byte >> 4) == 0xE  ? 2
                    : (byte >> 3) == 0x1E ? 3
                                          : -1;
        char32_t point = extra == 0   ? byte
                         : extra == 1 ? byte & 0x1Fu
                         : extra == 2 ? byte & 0x0Fu
                                      : byte & 0x07u;
        bool good = extra >= 0 && i + static_cast<size_t>(extra) < text.size();
        for (int k = 1; good && k <= extra; ++k) {
            auto next = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            good = (next & 0xC0) == 0x80;
            point = (point << 6) | (next & 0x3Fu);
        }
        points.push_back(good ? point : U'\uFFFD');
        // After a malformed sequence only one byte is skipped, so a valid character right behind
        // it is still found.
        i += good ? static_cast<size_t>(extra) + 1 : 1;
    }
    return points;
}

void LayOutText(const Font& font, std::string_view text, const TextStyle& style, const TextBox& box,
                std::vector<GlyphQuad>& quads) {
    quads.clear();
    std::u32string points = DecodeUtf8(text);
    for (char32_t& point : points)
        if (point != U'\n' && !font.Find(point)) point = U'?';
    const float scale = style.size / font.bakeSize();
    const Layout layout(font, std::move(points), scale);
    const std::vector<Line> lines = layout.Lines(style.wrap ? box.size.x : 0);

    // Relies on the order of TextAnchor: MiddleRight is 5, so row 1 and column 2.
    const auto anchor = static_cast<int>(style.alignment);
    const int row = anchor / 3, column = anchor % 3;  // upper, middle, lower; left, centre, right
    // Descent is negative, so subtracting it adds the depth below the baseline.
    const float lineHeight = (font.ascent() - font.descent() + font.lineGap()) * scale * style.lineSpacing;
    // Lines returns at least one line even for empty text, so the subtraction cannot wrap.
    const float textHeight =
        (font.ascent() - font.descent()) * scale + static_cast<float>(lines.size() - 1) * lineHeight;
    const float boxTop = box.min.y + box.size.y;
    const float top = row == 0   ? boxTop
                      : row == 1 ? boxTop - (box.size.y - textHeight) / 2
                                 : box.min.y + textHeight;
    float baseline = top - font.ascent() * scale;

    const std::u32string& shown = layout.points();
    for (const Line& line : lines) {
        float width = layout.Width(line.begin, line.end);
        float pen = column == 0   ? box.min.x
                    : column == 1 ? box.min.x + (box.size.x - width) / 2
                                  : box.min.x + box.size.x - width;
        for (size_t i = line.begin; i < line.end; ++i) {
            const Font::Glyph& glyph = *font.Find(shown[i]);
            if (i > line.begin) pen += font.Kerning(shown[i - 1], shown[i]) * scale;
            if (!glyph.empty())
                quads.push_back({{pen + glyph.min.x * scale, baseline + glyph.min.y * scale},
                                 {pen + glyph.max.x * scale, baseline + glyph.max.y * scale},
                                 glyph.uvMin,
                                 glyph.uvMax});
            pen += glyph.advance * scale;
        }
        baseline -= lineHeight;
    }
}

const std::vector<GlyphQuad>& TextLayoutCache::Get(const Font* font, std::string_view text,
                                                   const TextStyle& style, const TextBox& box) {
    // Fonts are compared by address. laidOut_ keeps the first call from matching the members'
    // defaults.
    if (laidOut_ && font == font_ && text == text_ && style == style_ && box == box_) return quads_;
    laidOut_ = true;
    font_ = font;
    text_ = text;
    style_ = style;
    box_ = box;
    if (font)
        LayOutText(*font, text, style, box, quads_);
    else
        quads_.clear();
    return quads_;
}

}  // namespace platform
