#pragma once
// The player's runner: the runner whose end of the run ends the level.

#include "runners/Charactor.h"

namespace game {

class PlayerCharactor final : public Charactor {
    PLATFORM_COMPONENT(PlayerCharactor)
};

}  // namespace game
