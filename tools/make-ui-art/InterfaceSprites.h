#pragma once
// The sprites of the interface atlas, drawn from flat shapes.

#include "Raster.h"
#include "ShelfPacker.h"

#include <optional>

#include <string>
#include <utility>
#include <vector>

namespace art {

struct SpriteArt {
    SpriteArt(std::string spriteName, int spriteWidth, int spriteHeight, Point spritePivot, Shader look,
              int sampleGrid = 8)
        : name(std::move(spriteName)), width(spriteWidth), height(spriteHeight), pivot(spritePivot),
          shader(std::move(look)), samples(sampleGrid) {}

    std::string name;
    int width;
    int height;
    Point pivot;  // normalised, (0, 0) the bottom-left corner
    Shader shader;
    int samples = 8;  // a side of the grid of samples a pixel; the big sprites take fewer
    std::optional<Placement> pinned;  // a place on the texture that others rely on; none: packed
};

// The canvas sandbox's "coin", "gold_icon", "finger", "button" and "panel"; the first three pinned.
std::vector<SpriteArt> SandboxSprites();
// The run's pieces: the coin "gem_coin" on the gold count "pill_gold", the level badge "badge_level", the
// guide's "guide_hand", "guide_track" and "guide_label", and the coin that flies to the count, "ui_Purple".
std::vector<SpriteArt> HudSprites();
// The settlement screen's banners "ui_green" and "ui_red", titles "ui_level_conpleted" and "ui_you_lost",
// the prize panel "panel_prize", the lost screen's "try_heart", and the buttons "button_next" and
// "button_retry".
std::vector<SpriteArt> SettlementSprites();
// The settings' "gear_button" on the run's screen and the switches "switch_on" and "switch_off" of the panel
// it opens.
std::vector<SpriteArt> SettingsSprites();

// All of them.
std::vector<SpriteArt> InterfaceSprites();

}  // namespace art
