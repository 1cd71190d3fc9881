#pragma once
// Sprite atlases: one texture and the named rectangles cut from it, in an asset file of kind "atlas":
//
//   {"kind": "atlas", "texture": "ui.png",
//    "sprites": [{"name": "coin", "rect": [x, y, width, height], "pivot": [0.5, 0.5]}]}
//
// The texture is a PNG file named relative to the atlas file's folder, and stays inside the asset root.
// Rectangles are whole pixels from the image's top-left corner and lie inside it. The pivot is normalised
// with (0, 0) at the sprite's bottom-left corner and defaults to its centre. Names are unique in an atlas.

#include "platform/assets/AssetDatabase.h"

#include <memory>
#include <vector>

namespace platform {

// The atlas's texture first, then its sprites in file order; nothing when there is any fault. Registered as
// the loader of the kind "atlas".
std::vector<std::unique_ptr<Asset>> LoadSpriteAtlas(const AssetFile& file, AssetErrors& errors);

}  // namespace platform
