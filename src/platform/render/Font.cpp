/*
 * Turns a TrueType file into a glyph texture with metrics, and answers glyph and kerning lookups
 * from the result. LoadFontFile reads the settings and the bytes and hands them to Bake, which has
 * CheckFontTables go over the tables before stb_truetype reads them, since that library does not
 * check bounds itself. Baked glyphs sit in a table indexed by code point; kerning is read from the
 * font's own bytes on demand, which is why the Font keeps them after baking.
 */
#include "platform/render/Font.h"

#include "platform/app/Engine.h"
#include "platform/app/Log.h"
#include "platform/assets/JsonFieldReader.h"
#include "platform/render/FontTables.h"

#include <nlohmann/json.hpp>
#include <stb/stb_rect_pack.h>
#include <stb/stb_truetype.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <limits>

namespace platform {

namespace {

[[maybe_unused]] const bool registered = (AssetDatabase::RegisterKind("font", LoadFontFile), true);

constexpr char32_t GlyphTableSize = 256;
// Printable ASCII, then printable Latin-1.
constexpr std::array<std::pair<int, int>, 2> BakedRanges{{{32, 95}, {160, 96}}};
// Texture sizes tried in turn until every glyph fits.
constexpr std::array<std::pair<int, int>, 4> TextureSizes{
    {{512, 512}, {1024, 512}, {1024, 1024}, {2048, 2048}}};
// Blank texels around each glyph, so that filtering and mipmaps never pull in a neighbour.
constexpr int Padding = 2;

// The path is worked out on the text alone: "Fonts/a.json" and "../b.ttf" give "b.ttf". Leading
// ".." parts can survive, so the result still has to go through the root's Resolve.
std::string NextTo(std::string_view fileName, std::string_view relative) {
    return (std::filesystem::path(fileName).parent_path() / relative).lexically_normal().generic_string();
}

}  // namespace

// stb_truetype keeps a pointer into `bytes` inside `info`, so the string must not change or move
// once the font is initialised.
struct Font::Face {
    std::string bytes;
    stbtt_fontinfo info{};
    float scale = 1;  // font units to baked pixels
};

Font::Font(std::string name, std::unique_ptr<Face> face, float bakeSize)
    : face_(std::move(face)), bakeSize_(bakeSize), glyphs_(GlyphTableSize),
      kerning_(static_cast<size_t>(GlyphTableSize) * GlyphTableSize,
               std::numeric_limits<float>::quiet_NaN()) {
    SetName(std::move(name));
}

// Defined here because deleting `face_` needs the complete Face.
Font::~Font() = default;

Font::Baked Font::Bake(std::string name, std::string bytes, float bakeSize, std::string& error) {
    auto face = std::make_unique<Face>();
    face->bytes = std::move(bytes);
    const auto* data = reinterpret_cast<const unsigned char*>(face->bytes.data());
    if (!CheckFontTables(face->bytes, error)) return {};
    int offset = stbtt_GetFontOffsetForIndex(data, 0);
    if (offset < 0 || !stbtt_InitFont(&face->info, data, offset)) {
        error = "the file is not a TrueType font";
        return {};
    }
    // Written as a negated test so that NaN is refused too.
    if (!(bakeSize >= 4 && bakeSize <= 256)) {
        error = "the bake size must lie between 4 and 256 pixels";
        return {};
    }
    // Ascent minus descent comes to bakeSize pixels: with 1900 and -500 font units at size 64 the
    // scale is 64 / 2400.
    face->scale = stbtt_ScaleForPixelHeight(&face->info, bakeSize);
    std::unique_ptr<Font> font(new Font(name, std::move(face), bakeSize));
    const Face& f = *font->face_;

    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&f.info, &ascent, &descent, &lineGap);
    font->ascent_ = static_cast<float>(ascent) * f.scale;
    font->descent_ = static_cast<float>(descent) * f.scale;
    font->lineGap_ = static_cast<float>(lineGap) * f.scale;

    // One run of 95 + 96 = 191 records; the ranges lie end to end in it, and the copy loop below
    // reads them back in the same order.
    std::vector<stbtt_packedchar> packed(static_cast<size_t>(BakedRanges[0].second + BakedRanges[1].second));
    for (auto [width, height] : TextureSizes) {
        std::vector<unsigned char> coverage(static_cast<size_t>(width) * static_cast<size_t>(height));
        stbtt_pack_context context;
        if (!stbtt_PackBegin(&context, coverage.data(), width, height, 0, Padding, nullptr)) continue;
        std::array<stbtt_pack_range, BakedRanges.size()> ranges{};
        size_t first = 0;
        for (size_t i = 0; i < ranges.size(); ++i) {
            ranges[i].font_size = bakeSize;
            ranges[i].first_unicode_codepoint_in_range = BakedRanges[i].first;
            ranges[i].num_chars = BakedRanges[i].second;
            ranges[i].chardata_for_range = packed.data() + first;
            first += static_cast<size_t>(BakedRanges[i].second);
        }
        bool fits =
            stbtt_PackFontRanges(&context, data, offset, ranges.data(), static_cast<int>(ranges.size()));
        // Ends the packing before the result is looked at, so a size that was too small frees its
        // context as well.
        stbtt_PackEnd(&context);
        if (!fits) continue;

        // Colour stays white even where coverage is zero, so filtering at a glyph's edge fades it
        // without darkening it.
        std::vector<uint8_t> pixels(coverage.size() * 4, 255);
        for (size_t i = 0; i < coverage.size(); ++i) pixels[i * 4 + 3] = coverage[i];
        const Vector2 size{static_cast<float>(width), static_cast<float>(height)};
        size_t at = 0;
        for (auto [start, count] : BakedRanges)
            for (int c = 0; c < count; ++c, ++at) {
                const stbtt_packedchar& p = packed[at];
                Glyph& glyph = font->glyphs_[static_cast<size_t>(start + c)];
                // stb_truetype counts y downwards, so the signs flip and top and bottom swap: yoff
                // -40 and yoff2 2 give min.y -2 and max.y 40.
                glyph.min = {p.xoff, -p.yoff2};
                glyph.max = {p.xoff2, -p.yoff};
                glyph.advance = p.xadvance;
                glyph.uvMin = Vector2{p.x0, p.y0} / size;
                glyph.uvMax = Vector2{p.x1, p.y1} / size;
            }
        auto texture = std::make_unique<Texture>(name + " glyphs", width, height, std::move(pixels));
        // Moving the unique_ptr to the caller leaves the texture at the same address, so this
        // reference still names it.
        font->texture_ = texture.get();
        return {std::move(font), std::move(texture)};
    }
    error = "the glyphs do not fit a texture of 2048 x 2048 at this bake size";
    return {};
}

const Font::Glyph* Font::Find(char32_t codePoint) const {
    if (codePoint >= GlyphTableSize) return nullptr;
    const Glyph& glyph = glyphs_[codePoint];
    // An advance of zero marks an entry that was never filled, such as 127 to 159 between the
    // baked ranges.
    return glyph.advance > 0 ? &glyph : nullptr;
}

float Font::Kerning(char32_t first, char32_t second) const {
    auto read = [&] {
        return static_cast<float>(stbtt_GetCodepointKernAdvance(&face_->info, static_cast<int>(first),
                                                                static_cast<int>(second))) *
               face_->scale;
    };
    if (first >= GlyphTableSize || second >= GlyphTableSize) return read();
    // 'A' (65) before 'V' (86) uses slot 65 * 256 + 86 = 16726; the order of the pair matters.
    float& known = kerning_[first * GlyphTableSize + second];
    if (std::isnan(known)) known = read();
    return known;
}

std::vector<std::unique_ptr<Asset>> LoadFontFile(const AssetFile& file, AssetErrors& errors) {
    const size_t faultsBefore = errors.size();
    std::string fontFile;
    float bakeSize = 64;
    std::vector<PendingReference> unused;
    JsonFieldReader fields(file.document, "", file.fileName, errors, unused, nullptr, {"kind"});
    fields.Field("file", fontFile);
    fields.Field("bakeSize", bakeSize);
    fields.ReportUnknownFields("a font");
    if (fontFile.empty()) errors.push_back({file.fileName, "/file", "a font names its TrueType file"});
    // Compares counts, since the list may already hold faults from elsewhere; the field faults are
    // gathered before giving up.
    if (errors.size() != faultsBefore) return {};

    std::string error;
    std::optional<std::filesystem::path> path = file.root.Resolve(NextTo(file.fileName, fontFile), error);
    std::optional<std::string> bytes = path ? ReadTextFile(*path, error) : std::nullopt;
    if (!bytes) {
        errors.push_back({file.fileName, "/file", error});
        return {};
    }
    std::string name = std::filesystem::path(file.path).filename().string();
    Font::Baked baked = Font::Bake(name, std::move(*bytes), bakeSize, error);
    if (!baked.font) {
        errors.push_back({file.fileName, "/file", error});
        return {};
    }
    std::vector<std::unique_ptr<Asset>> assets;
    assets.push_back(std::move(baked.font));
    assets.push_back(std::move(baked.texture));
    return assets;
}

Font* DefaultFont() {
    Engine* engine = Engine::CurrentOrNull();
    // An asset of another kind at this path casts to null and counts as missing, as does having no
    // engine.
    Font* font = engine ? dynamic_cast<Font*>(engine->assets().Load(Font::DefaultPath)) : nullptr;
    // Once a run: texts ask every frame.
    static uint64_t warnedRun = 0;
    // Remembering the run's id instead of a plain flag lets a later run warn again.
    if (!font && warnedRun != Engine::CurrentRunId()) {
        warnedRun = Engine::CurrentRunId();
        Log::Warning(std::string("the default font '") + Font::DefaultPath + "' is missing");
    }
    return font;
}

}  // namespace platform
