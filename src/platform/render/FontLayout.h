#pragma once
// Lays text out in glyph quads of a baked font: lines broken at line feeds (and, when wrapping, between
// words that would pass the box's width), each line placed in a box by the alignment. Used by the interface
// texts and by the text labels drawn in the world. Units are the caller's: `size` is the height of the
// font's ascent plus descent in them; y points up.

#include "platform/math/Math.h"
#include "platform/scene/Fields.h"

#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Font;

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

struct TextStyle {
    float size = 32;
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1;  // times the font's line height
    bool wrap = false;      // break lines that pass the box's width
    friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

// The box that text is aligned in; a box of no size aligns the text around a point.
struct TextBox {
    Vector2 min{0, 0};
    Vector2 size{0, 0};
    friend bool operator==(const TextBox&, const TextBox&) = default;
};

// One glyph: its corners and its rectangle in the font's texture (fractions, v from the top row).
struct GlyphQuad {
    Vector2 min;
    Vector2 max;
    Vector2 uvMin;
    Vector2 uvMax;
};

// Replaces `quads` with the glyphs of `text` (UTF-8). Code points the font lacks show as '?'; blanks take
// their room but give no quad.
void LayOutText(const Font& font, std::string_view text, const TextStyle& style, const TextBox& box,
                std::vector<GlyphQuad>& quads);

// The glyphs of one text, laid out again only when the font, the text, the style or the box change.
class TextLayoutCache {
public:
    // Empty without a font.
    const std::vector<GlyphQuad>& Get(const Font* font, std::string_view text, const TextStyle& style,
                                      const TextBox& box);

private:
    const Font* font_ = nullptr;
    std::string text_;
    TextStyle style_;
    TextBox box_;
    bool laidOut_ = false;
    std::vector<GlyphQuad> quads_;
};

// The code points of UTF-8 text; a malformed byte counts as U+FFFD.
std::u32string DecodeUtf8(std::string_view text);

}  // namespace platform

PLATFORM_ENUM_NAMES(platform::TextAnchor, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft",
                    "MiddleCenter", "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight")
