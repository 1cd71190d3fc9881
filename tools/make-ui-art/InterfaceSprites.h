#pragma once
// The placeholder sprites of the interface, drawn from flat shapes.

#include "Raster.h"

#include <string>
#include <vector>

namespace art {

struct SpriteArt {
    std::string name;
    int width;
    int height;
    Point pivot;  // normalised, (0, 0) the bottom-left corner
    Shader shader;
};

// "coin", "gold_icon", "finger", "button" and "panel", then the settlement screen's "ui_green" and "ui_red"
// (banners), "ui_level_conpleted" and "ui_you_lost" (titles) and "ui_Purple" (the flying coin).
std::vector<SpriteArt> InterfaceSprites();

}  // namespace art
