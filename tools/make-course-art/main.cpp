// Draws the textures of the course pieces into the asset folder: the tank tread, whose cleats scroll along
// its v axis as the tank drives.
//
//   make-course-art RESOURCES_FOLDER

#include <stb/stb_image_write.h>

#include <cstdint>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr int Size = 64;
constexpr int Cleats = 8;  // across the tread, one every eighth of v

// Dark rubber with lighter cleats across it, every eighth of the height, softened at their edges.
std::vector<uint8_t> Tread() {
    std::vector<uint8_t> pixels(Size * Size * 4);
    for (int y = 0; y < Size; ++y) {
        int inCleat = y % (Size / Cleats);
        uint8_t shade = inCleat < 3 ? 104 : inCleat == 3 ? 72 : 38;
        for (int x = 0; x < Size; ++x) {
            uint8_t edge = x < 4 || x >= Size - 4 ? 24 : 0;  // the tread's rims
            uint8_t* p = &pixels[static_cast<size_t>((y * Size + x) * 4)];
            p[0] = p[1] = static_cast<uint8_t>(shade - (shade > edge ? edge : shade));
            p[2] = static_cast<uint8_t>(p[0] + 4);
            p[3] = 255;
        }
    }
    return pixels;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make-course-art RESOURCES_FOLDER\n";
        return 2;
    }
    std::filesystem::path folder = std::filesystem::path(argv[1]) / "Materials" / "Hazards";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::string file = (folder / "Tread.png").string();
    std::vector<uint8_t> pixels = Tread();
    if (!stbi_write_png(file.c_str(), Size, Size, 4, pixels.data(), Size * 4)) {
        std::cerr << "make-course-art: cannot write " << file << "\n";
        return 1;
    }
    return 0;
}
