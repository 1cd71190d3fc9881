#pragma once
// Sprites of an atlas by name, loaded through the running engine's resources.

#include "platform/assets/Sprite.h"

#include <string_view>

namespace platform {

// The first sprite called `name` in the atlas at resource path `atlas`; null when the atlas does not load
// or holds no such sprite.
Sprite* AtlasSprite(std::string_view atlas, std::string_view name);

}  // namespace platform
