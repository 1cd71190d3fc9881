/*
 * Loads the whole atlas and scans it in load order, passing over objects that are not sprites; the
 * name must match exactly.
 */
#include "platform/ui/AtlasSprite.h"

#include "platform/assets/AssetDatabase.h"

namespace platform {

Sprite* AtlasSprite(std::string_view atlas, std::string_view name) {
    for (Object* object : Resources::LoadAll(atlas))
        if (auto* sprite = dynamic_cast<Sprite*>(object); sprite && sprite->name() == name) return sprite;
    return nullptr;
}

}  // namespace platform
