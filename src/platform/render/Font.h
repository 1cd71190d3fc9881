#pragma once
// A TrueType font baked at one pixel size into a texture of glyphs (white, coverage in alpha), with the
// metrics to lay text out at any size. Printable ASCII and Latin-1 are baked. Asset files of kind "font":
//
//   {"kind": "font", "file": "DejaVuSans.ttf", "bakeSize": 64}
//
// The font file is named relative to the asset file's folder and stays inside the asset root.

#include "platform/assets/AssetDatabase.h"
#include "platform/assets/Texture.h"
#include "platform/math/Math.h"
#include "platform/scene/Ref.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

class Font : public Asset {
public:
    // The font that texts and labels use when they name none.
    static constexpr const char* DefaultPath = "GUI/Fonts/DejaVuSans";

    // A glyph in baked pixels: its box relative to the pen on the baseline (y up), its advance, and where it
    // lies in the texture (fractions of the texture, v counted from the top row).
    struct Glyph {
        Vector2 min{0, 0};
        Vector2 max{0, 0};
        float advance = 0;
        Vector2 uvMin{0, 0};
        Vector2 uvMax{0, 0};
        bool empty() const { return max.x <= min.x || max.y <= min.y; }
    };

    struct Baked;
    // Bakes the font in `bytes` (a TrueType file) at `bakeSize` pixels; both null, with `error` set, when the
    // bytes are no font or the glyphs do not fit the largest texture.
    static Baked Bake(std::string name, std::string bytes, float bakeSize, std::string& error);

    ~Font() override;

    const Ref<Texture>& texture() const { return texture_; }
    float bakeSize() const { return bakeSize_; }
    // In baked pixels: the height above the baseline, the depth below it (negative) and the gap between
    // lines.
    float ascent() const { return ascent_; }
    float descent() const { return descent_; }
    float lineGap() const { return lineGap_; }
    // The glyph of a code point, or null when it was not baked.
    const Glyph* Find(char32_t codePoint) const;
    // The extra advance between two code points, in baked pixels. Not safe to call from two threads at once.
    float Kerning(char32_t first, char32_t second) const;

private:
    struct Face;
    Font(std::string name, std::unique_ptr<Face> face, float bakeSize);

    std::unique_ptr<Face> face_;
    Ref<Texture> texture_;
    float bakeSize_;
    float ascent_ = 0, descent_ = 0, lineGap_ = 0;
    std::vector<Glyph> glyphs_;  // by code point, below 256
    // Kerning of the pairs below 256 asked for so far (NaN: not yet), since the font's tables are slow to
    // read.
    mutable std::vector<float> kerning_;
};

struct Font::Baked {
    std::unique_ptr<Font> font;
    std::unique_ptr<Texture> texture;
};

// The font first, then its texture; nothing when there is any fault. Registered as the loader of "font".
std::vector<std::unique_ptr<Asset>> LoadFontFile(const AssetFile& file, AssetErrors& errors);

// The font at Font::DefaultPath of the running engine's assets, or null (with a warning) when it is missing.
Font* DefaultFont();

}  // namespace platform
