/*
 * Gathers the four sprite groups into one list, moving each sprite out of its group's temporary
 * vector.
 */
#include "InterfaceSprites.h"

namespace art {

std::vector<SpriteArt> InterfaceSprites() {
    std::vector<SpriteArt> all;
    for (auto group : {SandboxSprites, HudSprites, SettlementSprites, SettingsSprites})
        for (SpriteArt& sprite : group()) all.push_back(std::move(sprite));
    return all;
}

}  // namespace art
