// The plan of each shipped map from --map-picture: drawn to the size it reports, with the markers of the
// hazards that map has and of no other.

#include "platform/assets/Texture.h"
#include "support/RunCommand.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

using platform::testing::RunMedevac;
using platform::testing::RunResult;
using platform::testing::TempFolder;

// Pixels of the markers' colours, as the sun lights them from above.
struct MarkerPixels {
    int paths = 0;    // magenta: a tank's way
    int radars = 0;   // cyan: the box that wakes a tank in ambush
    int landing = 0;  // blue: where a grenade post's bomb may come down
    int soldiers = 0; // lime: under a soldier
};

MarkerPixels CountMarkers(const platform::Texture& image) {
    MarkerPixels count;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            platform::Color c = image.GetPixel(x, y);
            count.paths += c.r > 0.75f && c.b > 0.75f && c.g < 0.3f;
            count.radars += c.r < 0.3f && c.g > 0.75f && c.b > 0.75f;
            count.landing += c.r < 0.3f && c.g < 0.4f && c.b > 0.75f;
            count.soldiers += c.r > 0.4f && c.r < 0.75f && c.g > 0.8f && c.b < 0.35f;
        }
    }
    return count;
}

struct MapCase {
    int map;
    bool tanks, ambush, grenades;
};

class MapPicture : public ::testing::TestWithParam<MapCase> {};

TEST_P(MapPicture, ShowsTheMarkersOfTheHazardsOnTheMapAndNoOthers) {
    const MapCase& map = GetParam();
    TempFolder dir;
    std::string file = "map" + std::to_string(map.map) + ".png";
    RunResult result = RunMedevac("--map " + std::to_string(map.map) + " --map-picture " + (dir / file).string() +
                                  " --assets " + MEDEVAC_BUILD_ASSETS + " --data-dir " + (dir / "data").string());
    if (result.output.find("cannot render offscreen") != std::string::npos)
        GTEST_SKIP() << "no GL context can be made here: " << result.output;
    ASSERT_EQ(result.exitCode, 0) << result.output;

    std::string error;
    auto image = platform::Texture::LoadPng(platform::AssetRoot(dir / ""), file, error);
    ASSERT_NE(image, nullptr) << error;
    char size[64];
    std::snprintf(size, sizeof size, " (%d x %d)", image->width(), image->height());
    EXPECT_NE(result.output.find((dir / file).string() + size), std::string::npos) << result.output;
    // Eight pixels a unit over a course of 120 to 360 units and its row of beds; never past 4096.
    EXPECT_GE(std::max(image->width(), image->height()), 1500);
    EXPECT_LE(std::max(image->width(), image->height()), 4096);

    MarkerPixels markers = CountMarkers(*image);
    // Each shipped map has a dozen groups of soldiers or more.
    EXPECT_GT(markers.soldiers, 1000);
    EXPECT_EQ(markers.paths > 50, map.tanks) << markers.paths;
    EXPECT_EQ(markers.radars > 50, map.ambush) << markers.radars;
    EXPECT_EQ(markers.landing > 50, map.grenades) << markers.landing;
}

INSTANTIATE_TEST_SUITE_P(Maps, MapPicture,
                         ::testing::Values(MapCase{1, false, false, false}, MapCase{2, true, false, false},
                                           MapCase{3, true, true, false}, MapCase{4, true, true, true},
                                           MapCase{5, true, true, true}),
                         [](const ::testing::TestParamInfo<MapCase>& param) {
                             return "Map" + std::to_string(param.param.map);
                         });

}  // namespace
