#pragma once
// The player's runner: once its run has ended (dead, victorious or at the end) it hands the level on to
// the settlement, every frame; the game takes the first request only.

#include "runners/Charactor.h"

namespace game {

class PlayerCharactor final : public Charactor {
    PLATFORM_COMPONENT(PlayerCharactor)

protected:
    void Update() override;
};

}  // namespace game
