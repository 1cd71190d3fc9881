// Draws the interface sprites, packs them on one texture and writes OUTPUT_FOLDER/ui.png with the atlas
// OUTPUT_FOLDER/ui.json that describes it (see src/platform/assets/SpriteAtlas.h).
//
//   make-ui-art OUTPUT_FOLDER

#include "InterfaceSprites.h"
#include "Raster.h"
#include "ShelfPacker.h"

#include <nlohmann/json.hpp>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>

namespace {

constexpr int TextureWidth = 2048;
// Clear pixels around the packed sprites.
constexpr int Padding = 2;

// Four decimals are finer than a pixel of any sprite here.
double Rounded(float value) { return std::round(static_cast<double>(value) * 1e4) / 1e4; }

// Returns the exit code, so that main can report and leave in one statement.
int Fail(const std::string& message) {
    std::cerr << "make-ui-art: " << message << "\n";
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return Fail("usage: make-ui-art OUTPUT_FOLDER");
    const std::filesystem::path folder = argv[1];
    try {
        std::vector<art::SpriteArt> sprites = art::InterfaceSprites();
        // The pinned sprites keep their places, in a corner that the shelves of the others leave free.
        std::vector<art::Size> sizes;
        // Grows to the far corner of all pinned sprites. The coin ends at (982, 260) and the bar
        // at (669, 350), so together they keep (982, 350) free.
        art::KeptCorner pinned;
        for (const art::SpriteArt& sprite : sprites) {
            if (sprite.pinned) {
                pinned.right = std::max(pinned.right, sprite.pinned->x + sprite.width);
                pinned.bottom = std::max(pinned.bottom, sprite.pinned->y + sprite.height);
            } else {
                // Only unpinned sizes are packed, in sprite order; the drawing loop relies on that
                // order.
                sizes.push_back({sprite.width, sprite.height});
            }
        }
        art::Packing packing = art::PackOnShelves(sizes, TextureWidth, Padding, pinned);

        // The pixels start at zero, so whatever no sprite covers stays transparent.
        art::Image image{packing.width, packing.height};
        nlohmann::json entries = nlohmann::json::array();
        // i counts all sprites, packed only the unpinned ones, since placements has no entries for
        // the pinned. Advancing packed for a pinned sprite would shift every later one to a wrong
        // place.
        for (size_t i = 0, packed = 0; i < sprites.size(); ++i) {
            const art::SpriteArt& sprite = sprites[i];
            const art::Placement& at = sprite.pinned ? *sprite.pinned : packing.placements[packed++];
            art::Draw(image, at.x, at.y, sprite.width, sprite.height, sprite.shader, sprite.samples);
            // The rect is written from the same placement that was drawn, so the atlas and the
            // texture agree.
            entries.push_back({{"name", sprite.name},
                               {"rect", {at.x, at.y, sprite.width, sprite.height}},
                               {"pivot", {Rounded(sprite.pivot.x), Rounded(sprite.pivot.y)}}});
        }

        std::filesystem::create_directories(folder);
        const std::filesystem::path png = folder / "ui.png";
        // The last argument is the length of a row in bytes, four to a pixel with no gap between
        // rows.
        if (!stbi_write_png(png.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4))
            return Fail("cannot write " + png.string());
        nlohmann::json atlas = {{"kind", "atlas"}, {"texture", "ui.png"}, {"sprites", entries}};
        std::ofstream out(folder / "ui.json", std::ios::trunc);
        out << atlas.dump(2) << "\n";
        // Output is buffered, so some write errors only show at the flush. By then ui.png has
        // already been replaced.
        if (!out.flush()) return Fail("cannot write " + (folder / "ui.json").string());
    } catch (const std::exception& e) {
        // Also reached when a sprite is too wide for the texture or the folder cannot be created.
        return Fail(e.what());
    }
    return 0;
}
