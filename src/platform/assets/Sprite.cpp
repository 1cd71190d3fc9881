/*
 * Stores what a sprite is drawn from and names it through its base class.
 */
#include "platform/assets/Sprite.h"

namespace platform {

Sprite::Sprite(std::string name, Ref<Texture> texture, RectInt rect, Vector2 pivot, float pixelsPerUnit)
    : texture_(texture), rect_(rect), pivot_(pivot), pixelsPerUnit_(pixelsPerUnit) {
    SetName(std::move(name));
}

}  // namespace platform
