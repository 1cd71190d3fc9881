// Draws the game's desktop icon at the sizes a desktop asks for and writes each as
// OUTPUT_FOLDER/hicolor/NxN/apps/medevac.png, the layout of an icon theme.
//
//   make-icons OUTPUT_FOLDER

#include "Palette.h"
#include "Raster.h"

#include <stb/stb_image_write.h>

#include <exception>
#include <filesystem>
#include <iostream>
#include <string>

namespace {

constexpr int Sizes[] = {16, 22, 24, 32, 48, 64, 128, 256, 512};

// Scrubs teal, the medics' colour, in three tones.
const art::Tones Teal{art::Hex(0x5FE0D0), art::Hex(0x1FB5A6), art::Hex(0x0E7F76)};
const art::Rgba CrossRed = art::Hex(0xE83A3A);

// A teal tile with a white disc that holds a red cross, over a stretcher's poles: drawn on a 64-pixel
// design scaled to `size`. Small sizes keep the same shapes, sampled finer, so they stay recognisable.
art::Shader Icon(int size) {
    const float scale = 64.0f / static_cast<float>(size);
    return [=](art::Point pixel) {
        using art::Point;
        Point p{pixel.x * scale, pixel.y * scale};
        return art::Layers()
            .Paint(art::InRoundedRect(p, {2, 3}, {62, 63}, 12), art::InkShadow)
            .Paint(art::InRoundedRect(p, {2, 1}, {62, 61}, 12), art::Ink)
            .Paint(art::InRoundedRect(p, {4, 3}, {60, 59}, 10), Teal.edge)
            .Paint(art::InRoundedRect(p, {4, 3}, {60, 55}, 10), p.y < 28 ? Teal.lit : Teal.face)
            .Paint(art::InCapsule(p, {10, 48}, {54, 48}, 3.5f), art::Ink)
            .Paint(art::InCapsule(p, {10, 48}, {54, 48}, 2), art::White)
            .Paint(art::InCircle(p, {32, 27}, 19), art::Ink)
            .Paint(art::InCircle(p, {32, 27}, 17), art::White)
            .Paint(art::InRoundedRect(p, {27, 14}, {37, 40}, 2), CrossRed)
            .Paint(art::InRoundedRect(p, {19, 22}, {45, 32}, 2), CrossRed)
            .Paint(art::InCapsule(p, {12, 10}, {22, 6}, 1.8f), art::Hex(0xFFFFFF, 0.45f))
            .colour();
    };
}

int Fail(const std::string& message) {
    std::cerr << "make-icons: " << message << "\n";
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return Fail("usage: make-icons OUTPUT_FOLDER");
    const std::filesystem::path root = argv[1];
    try {
        for (int size : Sizes) {
            const std::string side = std::to_string(size);
            const std::filesystem::path folder = root / "hicolor" / (side + "x" + side) / "apps";
            std::filesystem::create_directories(folder);
            art::Image image{size, size};
            art::Draw(image, 0, 0, size, size, Icon(size), 8);
            const std::filesystem::path png = folder / "medevac.png";
            if (!stbi_write_png(png.c_str(), size, size, 4, image.rgba.data(), size * 4))
                return Fail("cannot write " + png.string());
        }
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
    return 0;
}
