// Sprite atlases loaded through the asset database from real files in a temporary asset folder.

#include "AssetFixture.h"
#include "platform/assets/Sprite.h"
#include "platform/assets/Texture.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace assets_test {
namespace {

// The size keeps the colours exact: x * 6 reaches 39 * 6 = 234 and y * 10 reaches 23 * 10 = 230,
// both within a byte. A wider sheet than 43 pixels or a taller one than 26 would need smaller
// factors in SheetColour.
constexpr int SheetWidth = 40, SheetHeight = 24;

// Every pixel of the test image tells where it is.
Color SheetColour(int x, int y) { return {static_cast<float>(x * 6) / 255, static_cast<float>(y * 10) / 255, 0.8f, 1}; }

// A PNG file of RGBA pixels in stored (uncompressed) blocks: enough for a fixture of a few pixels.
std::string EncodePng(int width, int height, const std::vector<uint8_t>& rgba) {
    // PNG stores its integers with the highest byte first, so 3864 (0x0F18) becomes 00 00 0F 18.
    auto bigEndian = [](std::string& out, uint32_t value) {
        for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
    };
    // The CRC-32 that PNG asks for, worked out bit by bit: the register starts as all ones and is
    // inverted at the end. The term 0u - (c & 1u) is all ones when the low bit is set and 0
    // otherwise, so the polynomial is mixed in without a branch.
    auto crc = [](std::string_view bytes) {
        uint32_t c = 0xFFFFFFFF;
        for (unsigned char byte : bytes) {
            c ^= byte;
            for (int bit = 0; bit < 8; ++bit) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
        }
        return ~c;
    };
    // The length counts the data alone, while the checksum covers the type and the data. A decoder
    // that checks them would refuse the chunk if either were done the other way.
    auto chunk = [&](std::string& out, const std::string& type, const std::string& data) {
        bigEndian(out, static_cast<uint32_t>(data.size()));
        out += type + data;
        bigEndian(out, crc(type + data));
    };
    std::string rows;  // each row: filter 0, then its pixels
    for (int y = 0; y < height; ++y) {
        rows += '\0';
        // Rows lie in rgba without gaps, four bytes a pixel: for a width of 40, row 1 starts at
        // byte 160. An image with no columns would index past the data, so the width must be above
        // 0.
        rows.append(reinterpret_cast<const char*>(&rgba[static_cast<size_t>(y * width * 4)]),
                    static_cast<size_t>(width * 4));
    }
    std::string zlib = "\x78\x01";
    // A stored block keeps its length in 16 bits, hence the step of 65535 bytes. The test sheet
    // gives 24 * (1 + 160) = 3864 bytes and so fits in one block.
    for (size_t at = 0; at < rows.size(); at += 65535) {
        auto length = static_cast<uint16_t>(std::min<size_t>(65535, rows.size() - at));
        // The lowest bit marks the final block. The bits above it stay 0, which means a stored
        // block, so the length can start at the next byte.
        zlib += static_cast<char>(at + length >= rows.size());  // the last block
        // The length is followed by its complement, both with the low byte first, unlike the
        // integers of PNG itself. For 3864 the four bytes are 18 0F E7 F0.
        for (uint16_t half : {length, static_cast<uint16_t>(~length)}) {
            zlib += static_cast<char>(half & 0xFF);
            zlib += static_cast<char>(half >> 8);
        }
        zlib.append(rows, at, length);
    }
    // The Adler-32 checksum that closes a zlib stream is taken over the rows before they were
    // split into blocks, filter bytes included. a is the running sum and b the sum of those sums,
    // which makes the result depend on the order of the bytes.
    uint32_t a = 1, b = 0;
    for (unsigned char byte : rows) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    bigEndian(zlib, (b << 16) | a);
    std::string header;
    bigEndian(header, static_cast<uint32_t>(width));
    bigEndian(header, static_cast<uint32_t>(height));
    // The length is given because the bytes contain zeros: built from the literal alone, the
    // string would end at the first zero and the header would be too short.
    header += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, no interlacing
    std::string png("\x89PNG\r\n\x1a\n", 8);
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", zlib);
    chunk(png, "IEND", "");
    return png;
}

std::string SheetPng() {
    std::vector<uint8_t> rgba;
    for (int y = 0; y < SheetHeight; ++y) {
        for (int x = 0; x < SheetWidth; ++x) {
            Color c = SheetColour(x, y);
            // Rounding undoes the division in SheetColour: at x = 17 the red channel is 102 / 255
            // and comes back as 102. A plain cast could cut a value just below a whole number down
            // by one.
            for (float channel : {c.r, c.g, c.b, c.a}) rgba.push_back(static_cast<uint8_t>(std::lround(channel * 255)));
        }
    }
    return EncodePng(SheetWidth, SheetHeight, rgba);
}

// Gives one fault a line, for the messages of failed expectations.
std::string Listed(const AssetErrors& errors) {
    std::string text;
    for (const AssetError& error : errors) text += error.ToString() + "\n";
    return text;
}

using AtlasTest = AssetTest;

TEST_F(AtlasTest, ATextureDecodesEveryPixelInItsPlace) {
    folder.Write("Resources/sheet.png", SheetPng());
    std::string error;
    // The texture is read without an engine or a database. A failure shows as null, with the
    // reason in error.
    auto texture = Texture::LoadPng(AssetRoot(folder.path()), "Resources/sheet.png", error);
    ASSERT_NE(texture, nullptr) << error;
    EXPECT_EQ(texture->name(), "sheet");
    ASSERT_EQ(texture->width(), SheetWidth);
    ASSERT_EQ(texture->height(), SheetHeight);
    // Four corners and one inner pixel are enough to notice a flipped image, swapped axes or a
    // wrong row length, since red depends on x and green on y.
    for (auto [x, y] : {std::pair{0, 0}, {39, 0}, {0, 23}, {17, 5}, {39, 23}}) {
        Color expected = SheetColour(x, y), read = texture->GetPixel(x, y);
        EXPECT_NEAR(read.r, expected.r, 1e-6) << x << ", " << y;
        EXPECT_NEAR(read.g, expected.g, 1e-6) << x << ", " << y;
        EXPECT_NEAR(read.b, expected.b, 1e-2) << x << ", " << y;
        EXPECT_EQ(read.a, 1) << x << ", " << y;
    }
    // The first column past the edge and a negative row must both throw instead of reading a
    // neighbouring pixel.
    EXPECT_THROW(texture->GetPixel(SheetWidth, 0), std::out_of_range);
    EXPECT_THROW(texture->GetPixel(0, -1), std::out_of_range);
}

TEST_F(AtlasTest, LoadAllGivesTheTextureThenEverySpriteWithItsRectPivotAndSize) {
    folder.Write("Resources/Art/sheet.png", SheetPng());
    folder.Write("Resources/Art/icons.json", R"({"kind": "atlas", "texture": "sheet.png", "sprites": [
        {"name": "coin", "rect": [4, 2, 16, 16]},
        {"name": "edge", "rect": [30, 0, 10, 24], "pivot": [0, 1]}]})");
    StartEngine();

    // The order is part of what is tested: the texture first, then the sprites as the file lists
    // them. The indices below rely on it.
    std::vector<Object*> all = Resources::LoadAll("Art/icons");
    ASSERT_EQ(all.size(), 3u);
    auto* texture = dynamic_cast<Texture*>(all[0]);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->name(), "sheet");
    EXPECT_EQ(texture->width(), SheetWidth);
    EXPECT_EQ(texture->height(), SheetHeight);

    auto* coin = dynamic_cast<Sprite*>(all[1]);
    auto* edge = dynamic_cast<Sprite*>(all[2]);
    ASSERT_NE(coin, nullptr);
    ASSERT_NE(edge, nullptr);
    EXPECT_EQ(coin->name(), "coin");
    EXPECT_EQ(coin->rect(), (RectInt{4, 2, 16, 16}));
    EXPECT_EQ(coin->nativeSize(), Vector2(16, 16));
    // The file gives coin no pivot, so it gets the centre. The edge sprite sets its own and must
    // keep it.
    EXPECT_EQ(coin->pivot(), Vector2(0.5f, 0.5f));
    EXPECT_EQ(coin->pixelsPerUnit(), 100);
    // Both sprites must point at the very texture object in the list, not at a second copy of the
    // image.
    EXPECT_EQ(coin->texture().get(), texture);
    EXPECT_EQ(edge->name(), "edge");
    EXPECT_EQ(edge->rect(), (RectInt{30, 0, 10, 24}));  // up to the right and bottom edges
    EXPECT_EQ(edge->nativeSize(), Vector2(10, 24));
    EXPECT_EQ(edge->pivot(), Vector2(0, 1));
    EXPECT_EQ(edge->texture().get(), texture);

    // A single load gives the texture, and the same objects as the first load.
    EXPECT_EQ(Resources::Load("Art/icons"), texture);
    EXPECT_EQ(Resources::LoadAll("Art/icons"), all);
}

TEST_F(AtlasTest, TheTexturePathIsRelativeToTheAtlasFolderAndMayClimbInsideTheRoot) {
    folder.Write("Resources/Images/sheet.png", SheetPng());
    // From Resources/Art/Icons the two ".." steps reach Resources and the "." changes nothing, so
    // the path ends at Resources/Images/sheet.png.
    folder.Write("Resources/Art/Icons/icons.json",
                 R"({"kind": "atlas", "texture": "../../Images/./sheet.png", "sprites": []})");
    StartEngine();
    AssetErrors errors;
    auto* texture = dynamic_cast<Texture*>(database().Load("Art/Icons/icons", errors));
    EXPECT_TRUE(errors.empty()) << Listed(errors);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width(), SheetWidth);
}

// One faulty atlas: the two JSON values that are pasted into the file, and where and how the fault
// must be reported.
struct AtlasFault {
    const char* what;
    const char* sprites;  // the "sprites" value
    const char* texture;  // the "texture" value, JSON
    const char* pointer;
    const char* message;  // a part of the fault's text
};

// Each row may hold a single fault, as the test expects exactly one error. The image faults
// therefore come with an empty sprite list, and the sprite faults with the good sheet.png. The
// edge cases miss by one pixel: 36 + 5 = 41 on a width of 40, and 20 + 5 = 25 on a height of 24.
// Three ".." steps from Resources/Art go one folder above the root.
const AtlasFault AtlasFaults[] = {
    {"missing image", "[]", R"("absent.png")", "/texture", "cannot read the image 'Resources/Art/absent.png'"},
    {"not a PNG", "[]", R"("broken.png")", "/texture", "is not a PNG file"},
    {"cut-off PNG", "[]", R"("truncated.png")", "/texture", "does not decode"},
    {"path leaving the root", "[]", R"("../../../outside.png")", "/texture", "leaves the asset root"},
    {"absolute path", "[]", R"("/etc/hostname")", "/texture", "is not a relative asset path"},
    {"texture not text", "[]", "3", "/texture", "expected the file name"},
    {"rect past the right edge", R"([{"name": "a", "rect": [36, 0, 5, 8]}])", R"("sheet.png")", "/sprites/0/rect",
     "the rectangle [36, 0, 5, 8] is outside the texture of 40 x 24 pixels"},
    {"rect past the bottom", R"([{"name": "a", "rect": [0, 20, 8, 5]}])", R"("sheet.png")", "/sprites/0/rect",
     "outside the texture"},
    {"rect left of the texture", R"([{"name": "a", "rect": [-1, 0, 8, 8]}])", R"("sheet.png")", "/sprites/0/rect",
     "outside the texture"},
    {"empty rect", R"([{"name": "a", "rect": [0, 0, 0, 8]}])", R"("sheet.png")", "/sprites/0/rect", "above 0"},
    {"rect of three numbers", R"([{"name": "a", "rect": [0, 0, 8]}])", R"("sheet.png")", "/sprites/0/rect",
     "expected [x, y, width, height]"},
    {"rect in fractions", R"([{"name": "a", "rect": [0, 0, 8.5, 8]}])", R"("sheet.png")", "/sprites/0/rect",
     "in whole pixels"},
    {"duplicate name", R"([{"name": "a", "rect": [0, 0, 8, 8]}, {"name": "a", "rect": [8, 0, 8, 8]}])",
     R"("sheet.png")", "/sprites/1/name", "a sprite named 'a' is already at /sprites/0"},
    {"name not text", R"([{"name": 7, "rect": [0, 0, 8, 8]}])", R"("sheet.png")", "/sprites/0/name",
     "expected the sprite's name"},
    {"pivot not a pair", R"([{"name": "a", "rect": [0, 0, 8, 8], "pivot": "centre"}])", R"("sheet.png")",
     "/sprites/0/pivot", "expected [x, y]"},
    {"unknown sprite key", R"([{"name": "a", "rect": [0, 0, 8, 8], "border": 2}])", R"("sheet.png")",
     "/sprites/0/border", "unknown key 'border' of a sprite"},
    {"sprites not a list", R"({"a": [0, 0, 8, 8]})", R"("sheet.png")", "/sprites", "expected a list of sprites"},
};

TEST_F(AtlasTest, EveryFaultNamesTheFileAndTheValueAndNothingLoads) {
    folder.Write("Resources/Art/sheet.png", SheetPng());
    folder.Write("Resources/Art/broken.png", "not an image at all");
    // Half of the file still begins with the PNG signature, so it fails while decoding and not, as
    // broken.png does, for not being a PNG.
    folder.Write("Resources/Art/truncated.png", SheetPng().substr(0, SheetPng().size() / 2));
    StartEngine();
    int index = 0;
    for (const AtlasFault& fault : AtlasFaults) {
        SCOPED_TRACE(fault.what);
        // A file of its own for every case: the database caches what loaded.
        std::string path = "Art/case" + std::to_string(index++);
        // The values go in without quotes of their own, which is why the table's texture names
        // carry them. That also lets a row put a number or an object there.
        folder.Write("Resources/" + path + ".json", std::string(R"({"kind": "atlas", "texture": )") + fault.texture +
                                                        R"(, "sprites": )" + fault.sprites + "}");
        AssetErrors errors;
        EXPECT_EQ(database().Load(path, errors), nullptr);
        ASSERT_EQ(errors.size(), 1u) << Listed(errors);
        // The fault belongs to the atlas file even when the image is what cannot be read.
        EXPECT_EQ(errors[0].file, "Resources/" + path + ".json");
        EXPECT_EQ(errors[0].pointer, fault.pointer);
        EXPECT_NE(errors[0].message.find(fault.message), std::string::npos) << errors[0].message;
        EXPECT_TRUE(database().LoadAll(path).empty());
    }
}

TEST_F(AtlasTest, AnUnknownKeyOfTheAtlasIsAFault) {
    folder.Write("Resources/Art/sheet.png", SheetPng());
    // All but the key "size" is valid here, so the one fault must come from that key.
    folder.Write("Resources/Art/icons.json", R"({"kind": "atlas", "texture": "sheet.png", "sprites": [], "size": 3})");
    StartEngine();
    AssetErrors errors;
    EXPECT_EQ(database().Load("Art/icons", errors), nullptr);
    ASSERT_EQ(errors.size(), 1u) << Listed(errors);
    EXPECT_EQ(errors[0].ToString(), "Resources/Art/icons.json: /size: unknown key 'size' of an atlas");
}

}  // namespace
}  // namespace assets_test
