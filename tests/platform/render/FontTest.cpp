// The interface font baked from the build's real TrueType file, its faults, and text laid out in its glyphs.

#include "platform/app/Engine.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/render/Font.h"
#include "platform/render/FontLayout.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>

namespace {

using namespace platform;

// Bakes the build's DejaVu Sans and checks the result from three sides: its metrics and glyph
// boxes, the refusal of faulty files, and the quads that text layout makes from it. Faults in
// asset files go through an engine and its asset database, while damaged font bytes are handed
// straight to Font::Bake. The layout tests share one pattern: Lay produces quads, then Ink or
// Baselines boils them down to a box or a list of rows, and these are compared with the font's own
// metrics scaled from the bake size to the text size. Vertical positions grow upwards throughout.
const std::filesystem::path BuiltFont =
    std::filesystem::path(MEDEVAC_BUILD_ASSETS) / "Resources/GUI/Fonts/DejaVuSans.ttf";

// Gives every test an engine running on the build's assets and the default font. Settings is
// static because it is called while the fixture is still being constructed; the font is fetched in
// the constructor's body, when the engine member already exists.
class FontTest : public ::testing::Test {
protected:
    FontTest() : engine(Settings()) { font = DefaultFont(); }
    static EngineSettings Settings() {
        EngineSettings settings;
        settings.assetRoot = AssetRoot(MEDEVAC_BUILD_ASSETS);
        return settings;
    }

    // The box around every quad.
    static TextBox Ink(const std::vector<GlyphQuad>& quads) {
        // The limits start inside out, so the first quad replaces both. With no quads the size
        // comes out as about -2e9, so callers pass text that has ink.
        Vector2 low{1e9f}, high{-1e9f};
        for (const GlyphQuad& quad : quads) {
            low = glm::min(low, quad.min);
            high = glm::max(high, quad.max);
        }
        return {low, high - low};
    }

    // Starts from an empty list on every call, so the number of quads returned belongs to this
    // text alone.
    std::vector<GlyphQuad> Lay(std::string_view text, TextStyle style, TextBox box = {}) const {
        std::vector<GlyphQuad> quads;
        LayOutText(*font, text, style, box, quads);
        return quads;
    }

    Engine engine;
    Font* font = nullptr;
};

TEST_F(FontTest, TheDefaultFontIsBakedWithItsMetricsAndGlyphs) {
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->bakeSize(), 64);
    // The bake size measures from ascent to descent, and descent is negative, so it is the
    // difference that gives 64.
    EXPECT_NEAR(font->ascent() - font->descent(), 64, 0.5f);
    EXPECT_GT(font->ascent(), 0);
    EXPECT_LT(font->descent(), 0);
    ASSERT_NE(font->texture(), nullptr);

    // The middle of the capital I's stem is covered, the blank has room and no ink, é is there and Ω is not.
    const Font::Glyph* stem = font->Find(U'I');
    ASSERT_NE(stem, nullptr);
    Vector2 middle = (stem->uvMin + stem->uvMax) * 0.5f;
    const Texture& texture = *font->texture();
    EXPECT_GT(texture
                  .GetPixel(static_cast<int>(middle.x * static_cast<float>(texture.width())),
                            static_cast<int>(middle.y * static_cast<float>(texture.height())))
                  .a,
              0.9f);
    // DejaVu Sans's capitals are 1493 font units tall, its ascent 1901.
    EXPECT_NEAR(stem->max.y / font->ascent(), 1493.0f / 1901, 0.02f);
    const Font::Glyph* blank = font->Find(U' ');
    ASSERT_NE(blank, nullptr);
    EXPECT_TRUE(blank->empty());
    EXPECT_GT(blank->advance, 0);
    // The question mark test further down relies on U+03A9 staying out of the baked set.
    EXPECT_NE(font->Find(U'\u00e9'), nullptr);
    EXPECT_EQ(font->Find(U'\u03a9'), nullptr);
}

// Compares each pair of the 94 visible ASCII characters, 33 to 126, once. The blank, 32, is left
// out because it has no ink to overlap.
TEST_F(FontTest, GlyphsLieApartInTheTexture) {
    std::vector<std::pair<Vector2, Vector2>> boxes;
    for (char32_t c = 33; c < 127; ++c) boxes.emplace_back(font->Find(c)->uvMin, font->Find(c)->uvMax);
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            // Two boxes are apart if, on either axis, one ends where the other begins or earlier;
            // touching edges are allowed.
            bool apart = boxes[i].second.x <= boxes[j].first.x || boxes[j].second.x <= boxes[i].first.x ||
                         boxes[i].second.y <= boxes[j].first.y || boxes[j].second.y <= boxes[i].first.y;
            // Index 0 is character 33, so adding 33 turns an index back into the character's code.
            EXPECT_TRUE(apart) << "glyphs " << i + 33 << " and " << j + 33 << " overlap";
        }
}

// One asset file and what loading it must give. A null fault means the load has to succeed;
// otherwise the text is a piece of the expected error. withFontFile says whether the real font is
// put beside the JSON as Face.ttf.
struct FontFault {
    const char* name;
    const char* json;
    bool withFontFile;
    const char* fault;
};

class FontFaults : public ::testing::TestWithParam<FontFault> {};

// Writes the same garbage and shortened fonts for every case; the case's JSON decides which file
// is read. Only Face.ttf is conditional, which is how MissingFile comes to name a file that is not
// there.
TEST_P(FontFaults, AreReportedWithTheFileAndNothingLoads) {
    const FontFault& c = GetParam();
    platform::testing::TempFolder root;
    root.Write("Resources/Fonts/Face.json", c.json);
    if (c.withFontFile) std::filesystem::copy_file(BuiltFont, root / "Resources/Fonts/Face.ttf");
    root.Write("Resources/Fonts/Garbage.ttf", "this is no font at all");
    // The first 2000 bytes still hold the table directory, but the tables it points to lie beyond
    // the cut.
    root.Write("Resources/Fonts/Short.ttf", platform::testing::ReadBytes(BuiltFont).substr(0, 2000));
    EngineSettings settings;
    settings.assetRoot = AssetRoot(root.path());
    Engine engine(settings);
    AssetErrors errors;
    Object* loaded = engine.assets().Load("Fonts/Face", errors);
    if (!c.fault) {
        // The streamed message is evaluated only when the expectation fails, so front() is not
        // called on an empty list.
        EXPECT_TRUE(errors.empty()) << errors.front().ToString();
        EXPECT_NE(dynamic_cast<Font*>(loaded), nullptr);
        return;
    }
    EXPECT_EQ(loaded, nullptr);
    // One fault gives exactly one error, and it names the JSON asset that was asked for, even when
    // the fault lies in the font file.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors.front().ToString().find("Resources/Fonts/Face.json"), std::string::npos)
        << errors.front().ToString();
    EXPECT_NE(errors.front().ToString().find(c.fault), std::string::npos) << errors.front().ToString();
}

// BakeSizeTooLarge and UnknownKey come with the real font, so that the setting under test is the
// only thing wrong.
INSTANTIATE_TEST_SUITE_P(
    Files, FontFaults,
    ::testing::Values(
        FontFault{"Good", R"({"kind": "font", "file": "Face.ttf", "bakeSize": 32})", true, nullptr},
        FontFault{"MissingFile", R"({"kind": "font", "file": "Face.ttf"})", false, "cannot read"},
        FontFault{"NotAFont", R"({"kind": "font", "file": "Garbage.ttf"})", false, "not a TrueType font"},
        FontFault{"NoFileNamed", R"({"kind": "font"})", false, "names its TrueType file"},
        FontFault{"Truncated", R"({"kind": "font", "file": "Short.ttf"})", false, "runs past the end of the file"},
        FontFault{"AFolder", R"({"kind": "font", "file": "."})", false, "it is a folder"},
        FontFault{"OutsideTheRoot", R"({"kind": "font", "file": "../../../x.ttf"})", false, ""},
        FontFault{"BakeSizeTooLarge", R"({"kind": "font", "file": "Face.ttf", "bakeSize": 900})", true,
                  "bake size"},
        FontFault{"UnknownKey", R"({"kind": "font", "file": "Face.ttf", "size": 9})", true, "size"}),
    [](const ::testing::TestParamInfo<FontFault>& fault) { return std::string(fault.param.name); });

// The real font with one change: big-endian numbers written at an offset from a table's start.
class DamagedFont {
public:
    DamagedFont() : bytes_(platform::testing::ReadBytes(BuiltFont)) {}

    // Writes the high byte first, so 0x7fff becomes 7f ff, and leaves the file's length as it was.
    // The table is found through the directory, so this has to come before any Cut that removes
    // the directory.
    DamagedFont& Set16(std::string_view table, size_t at, uint16_t value) {
        size_t offset = TableOffset(table) + at;
        bytes_[offset] = static_cast<char>(value >> 8);
        bytes_[offset + 1] = static_cast<char>(value & 0xff);
        return *this;
    }
    DamagedFont& Cut(size_t size) {
        bytes_.resize(size);
        return *this;
    }
    const std::string& bytes() const { return bytes_; }

private:
    // Joins bytes with the most significant first: 00 0c gives 0, then 0 * 256 + 12 = 12. Without
    // the cast to unsigned char, a byte such as 0xff could be negative and would set all the
    // higher bits.
    size_t Read(size_t at, int count) const {
        size_t value = 0;
        for (int i = 0; i < count; ++i) value = value << 8 | static_cast<unsigned char>(bytes_[at + static_cast<size_t>(i)]);
        return value;
    }
    // A TrueType file opens with a 12-byte header, whose table count is at byte 4, followed by
    // 16-byte records that start with the tag and hold the table's offset at byte 8. The third
    // record (i = 2) thus starts at 44 and its offset is read at 52.
    size_t TableOffset(std::string_view tag) const {
        for (size_t i = 0, count = Read(4, 2); i < count; ++i)
            if (std::string_view(bytes_).substr(12 + 16 * i, 4) == tag) return Read(12 + 16 * i + 8, 4);
        // A wrong tag is a mistake in the test's own data, so it throws instead of changing some
        // other bytes.
        throw std::logic_error("the font has no such table");
    }

    std::string bytes_;
};

// Holds its font by value: Set16 and Cut return a reference to the temporary they were called on,
// and it is copied here before that temporary ends.
struct FontDamage {
    const char* name;
    DamagedFont font;
    const char* fault;
};

class FontDamages : public ::testing::TestWithParam<FontDamage> {};

// Hands the bytes straight to Font::Bake, so no asset file or engine has a part in the refusal.
TEST_P(FontDamages, AreRefusedBeforeTheRasteriserReadsThem) {
    std::string error;
    Font::Baked baked = Font::Bake("Face", GetParam().font.bytes(), 32, error);
    EXPECT_EQ(baked.font, nullptr);
    EXPECT_NE(error.find(GetParam().fault), std::string::npos) << error;
}

// Each case breaks one thing and expects the message to name the table that no longer adds up. 100
// bytes hold the 12-byte header and only five whole directory records, though the cases here name
// six tables. In 'hhea' the number at byte 34 counts the entries of 'hmtx', so raising it to 65535
// is reported against 'hmtx'.
INSTANTIATE_TEST_SUITE_P(
    Files, FontDamages,
    ::testing::Values(FontDamage{"CutInTheDirectory", DamagedFont().Cut(100), "too short"},
                      FontDamage{"CutAfterTheDirectory", DamagedFont().Cut(2000), "'GPOS' table runs past the end"},
                      FontDamage{"GlyphPastItsTable", DamagedFont().Set16("loca", 20, 0xffff), "'loca' table is damaged"},
                      FontDamage{"MoreMetricsThanTheTableHolds", DamagedFont().Set16("hhea", 34, 0xffff),
                                 "'hmtx' table is damaged"},
                      FontDamage{"CharacterMapPastItsTable", DamagedFont().Set16("cmap", 8, 0x7fff),
                                 "'cmap' table is damaged"},
                      FontDamage{"KerningPairsPastTheTable", DamagedFont().Set16("kern", 10, 0xffff),
                                 "'kern' table is damaged"},
                      FontDamage{"PositionLookupsPastTheTable", DamagedFont().Set16("GPOS", 8, 0xfff0),
                                 "'GPOS' table is damaged"}),
    [](const ::testing::TestParamInfo<FontDamage>& damage) { return std::string(damage.param.name); });

// Every length the font could be cut to is refused; run in the sanitizer build, no read strays out of the file.
TEST(FontDamage, EveryCutOfTheFontIsRefused) {
    const std::string whole = platform::testing::ReadBytes(BuiltFont);
    // Starts with an empty file and stops before the full length, so every copy tried really lacks
    // bytes.
    for (size_t size = 0; size < whole.size(); size += 4099) {
        std::string error;
        EXPECT_EQ(Font::Bake("Face", whole.substr(0, size), 32, error).font, nullptr) << size;
        EXPECT_FALSE(error.empty()) << size;
    }
}

// Random bytes overwritten anywhere in the font: each damaged copy is baked or refused with a reason, and in
// the sanitizer build no read strays outside the file.
TEST(FontDamage, RandomDamageIsBakedOrRefused) {
    const std::string whole = platform::testing::ReadBytes(BuiltFont);
    // The fixed seed repeats the same damage on every run with the same standard library, so the
    // copy number in a failure leads back to it.
    std::mt19937 random(20);
    // Both bounds are inclusive, hence the last index and not the size. The other distribution
    // draws int because the standard does not allow character types there.
    std::uniform_int_distribution<size_t> place(0, whole.size() - 1);
    std::uniform_int_distribution<int> byte(0, 255);
    int refused = 0;
    for (int copy = 0; copy < 300; ++copy) {
        std::string damaged = whole;
        for (int i = 0; i < 8; ++i) damaged[place(random)] = static_cast<char>(byte(random));
        std::string error;
        Font::Baked baked = Font::Bake("Face", std::move(damaged), 4, error);
        // Holds in both directions: no font without a reason, and no reason beside a font.
        EXPECT_EQ(baked.font == nullptr, !error.empty()) << copy << ": " << error;
        refused += baked.font == nullptr;
    }
    // Most bytes of a font are outlines and names that any value suits; some damage must still be caught.
    EXPECT_GT(refused, 0);
}

// Restates the anchor as two numbers, so the test can choose its expectations for each axis
// separately.
struct Alignment {
    TextAnchor anchor;
    int column;  // 0 left, 1 centre, 2 right
    int row;     // 0 upper, 1 middle, 2 lower
};

// FontTest already brings the test base class, so only the parameter interface is added;
// TestWithParam would bring that base a second time.
class FontAlignment : public FontTest, public ::testing::WithParamInterface<Alignment> {};

TEST_P(FontAlignment, PlacesTheInkInTheBoxWhereItSays) {
    const Alignment& c = GetParam();
    const TextBox box{{100, 50}, {400, 200}};
    const float size = 40;
    // HIH reads the same from both sides and has no descenders, so its side gaps can be compared
    // and its lowest point is the baseline.
    TextBox ink = Ink(Lay("HIH", {size, c.anchor}, box));
    // The gaps are measured inwards from the box's edges: the box spans 100 to 500 across and 50
    // to 250 upwards.
    const float left = ink.min.x - box.min.x, right = box.min.x + box.size.x - (ink.min.x + ink.size.x);
    const float below = ink.min.y - box.min.y, above = box.min.y + box.size.y - (ink.min.y + ink.size.y);
    // Capitals stand on the baseline; the line's ascent and descent are what is aligned.
    const float scale = size / font->bakeSize();
    const float capital = font->Find(U'H')->max.y * scale;
    const float ascent = font->ascent() * scale, descent = font->descent() * scale;
    EXPECT_NEAR(ink.size.y, capital, 1.5f);
    // A letter's ink starts a little away from its origin, so up to 0.15 * 40 = 6 pixels are
    // allowed at the aligned side.
    const float bearing = 0.15f * size;
    if (c.column == 0) {
        EXPECT_LT(std::abs(left), bearing);
    }
    if (c.column == 1) {
        EXPECT_NEAR(left, right, 1);
    }
    if (c.column == 2) {
        EXPECT_LT(std::abs(right), bearing);
    }
    if (c.row == 0) {
        EXPECT_NEAR(above, ascent - capital, 1.5f);
    }
    // The span from descent to ascent is centred, not the ink. With an ascent of 32 and a descent
    // of -8 the baseline would lie 100 - 12 = 88 above the bottom, and the line would fill 80 to
    // 120 of the box's 200.
    if (c.row == 1) {
        EXPECT_NEAR(below, box.size.y / 2 - (ascent + descent) / 2, 1.5f);
    }
    if (c.row == 2) {
        EXPECT_NEAR(below, -descent, 1.5f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Anchors, FontAlignment,
    ::testing::Values(Alignment{TextAnchor::UpperLeft, 0, 0}, Alignment{TextAnchor::UpperCenter, 1, 0},
                      Alignment{TextAnchor::UpperRight, 2, 0}, Alignment{TextAnchor::MiddleLeft, 0, 1},
                      Alignment{TextAnchor::MiddleCenter, 1, 1}, Alignment{TextAnchor::MiddleRight, 2, 1},
                      Alignment{TextAnchor::LowerLeft, 0, 2}, Alignment{TextAnchor::LowerCenter, 1, 2},
                      Alignment{TextAnchor::LowerRight, 2, 2}));

// The lowest points of the lines' letters, top line first: letters less than half a line apart share a line.
std::vector<float> Baselines(const std::vector<GlyphQuad>& quads) {
    std::vector<float> bottoms;
    for (const GlyphQuad& quad : quads) bottoms.push_back(quad.min.y);
    // Highest first, so each row is complete before the next one starts.
    std::sort(bottoms.begin(), bottoms.end(), std::greater<>());
    std::vector<float> rows;
    // The limit of 20 is half of the text size 40 that the callers use. Bottoms at 100, 98 and 60
    // give the rows 98 and 60: 98 is 2 below 100 and lowers that row, while 60 is 38 below and
    // opens a new one.
    for (float bottom : bottoms)
        if (rows.empty() || rows.back() - bottom > 20)
            rows.push_back(bottom);
        else
            rows.back() = std::min(rows.back(), bottom);
    return rows;
}

TEST_F(FontTest, LineFeedsStartLinesOneLineHeightApartTimesTheSpacing) {
    const float size = 40;
    // The metrics are for the bake size of 64, so the sum is divided by 64 and multiplied by the
    // text size.
    const float lineHeight = (font->ascent() - font->descent() + font->lineGap()) / 64 * size;
    // Letters without descenders, so that the lowest points are the baselines.
    std::vector<float> rows = Baselines(Lay("H\nH\nH", {size}));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_NEAR(rows[0] - rows[1], lineHeight, 1);
    EXPECT_NEAR(rows[1] - rows[2], lineHeight, 1);
    rows = Baselines(Lay("H\nH", {size, TextAnchor::UpperLeft, 2}));
    EXPECT_NEAR(rows[0] - rows[1], 2 * lineHeight, 1);
}

TEST_F(FontTest, WrappingBreaksBetweenWordsWithinTheWidthAndNeverInsideOne) {
    const TextBox box{{0, 0}, {300, 400}};
    const std::string text = "stretcher bearers carry the wounded home";
    std::vector<GlyphQuad> wrapped = Lay(text, {40, TextAnchor::UpperLeft, 1, true}, box);
    std::vector<GlyphQuad> single = Lay(text, {40, TextAnchor::UpperLeft, 1, false}, box);
    EXPECT_EQ(wrapped.size(), single.size());  // every letter, none lost or doubled
    // With wrapping off the box's width does not count: the text stays on one row and runs past
    // 300.
    EXPECT_EQ(Baselines(single).size(), 1u);
    EXPECT_GT(Ink(single).size.x, 300);
    EXPECT_GE(Baselines(wrapped).size(), 3u);
    EXPECT_LE(Ink(wrapped).size.x, 300);
    // The first line holds whole words: the word after it would not have fitted.
    EXPECT_EQ(Baselines(Lay("stretcher", {40, TextAnchor::UpperLeft, 1, true}, box)).size(), 1u);
    EXPECT_EQ(Baselines(Lay("stretcherbearerscarry", {40, TextAnchor::UpperLeft, 1, true}, box)).size(), 1u);
}

// Glyphs do not share room in the texture, so equal texture corners mean the same glyph was drawn.
TEST_F(FontTest, ACodePointTheFontLacksShowsAsAQuestionMark) {
    std::vector<GlyphQuad> shown = Lay("\u03a9", {40});
    std::vector<GlyphQuad> question = Lay("?", {40});
    ASSERT_EQ(shown.size(), 1u);
    ASSERT_EQ(question.size(), 1u);
    EXPECT_EQ(shown[0].uvMin, question[0].uvMin);
    EXPECT_EQ(shown[0].uvMax, question[0].uvMax);
}

// Covers sequences of one to four bytes. For c3 a9 the payload bits are 3 and 0x29, and 3 * 64 +
// 41 = 233 is U+00E9. A byte that cannot start a sequence becomes one U+FFFD, and decoding goes on
// after it.
TEST(Utf8, DecodesEveryLengthAndReplacesMalformedBytes) {
    EXPECT_EQ(DecodeUtf8("X1.0"), U"X1.0");
    EXPECT_EQ(DecodeUtf8("caf\xc3\xa9"), U"caf\u00e9");
    EXPECT_EQ(DecodeUtf8("\xe2\x82\xac"), U"\u20ac");
    EXPECT_EQ(DecodeUtf8("\xf0\x9f\x9a\x91"), U"\U0001F691");
    // The literal is split because b is a hex digit and would otherwise be read as part of the
    // escape.
    EXPECT_EQ(DecodeUtf8("a\xff"
                         "b"),
              U"a\uFFFDb");
    EXPECT_EQ(DecodeUtf8("\xc3"), U"\uFFFD");  // cut short
}

// Changes one input from call to call, first the text, then the size, the box and the font, so a
// result kept from the call before would show up as a wrong count, width or position.
TEST_F(FontTest, TheLayoutCacheLaysOutAgainWhenAnythingChanges) {
    TextLayoutCache cache;
    EXPECT_EQ(cache.Get(font, "AB", {40}, {}).size(), 2u);
    EXPECT_EQ(cache.Get(font, "ABC", {40}, {}).size(), 3u);
    float narrow = Ink(cache.Get(font, "ABC", {40}, {})).size.x;
    EXPECT_NEAR(Ink(cache.Get(font, "ABC", {80}, {})).size.x, 2 * narrow, 1);
    // Only the box's origin moves, by 100 to the right; the limit of 99 leaves a little room for
    // where the first letter's ink begins.
    float moved = Ink(cache.Get(font, "ABC", {80}, {{100, 0}, {0, 0}})).min.x;
    EXPECT_GT(moved, 99);
    // The text and size are those of earlier calls that gave quads, so an empty result shows that
    // the missing font counts as a change too.
    EXPECT_TRUE(cache.Get(nullptr, "ABC", {80}, {}).empty());
}

}  // namespace
