#pragma once
// What a runner, a rear bearer or a soldier is doing, and the value of the animation parameter "state" that
// plays it.

#include "platform/scene/Fields.h"

#include <cstdint>

namespace game {

enum class CharactorStatus : int32_t {
    NONE = 0,
    IDLE = 1,
    RUN = 2,
    JUMP = 3,
    DEAD = 4,
    VICTORY = 5,
    VICTORY1 = 6,  // the second victory pose, which the rear bearer strikes when its runner wins
};

}  // namespace game

PLATFORM_ENUM_NAMES(game::CharactorStatus, "NONE", "IDLE", "RUN", "JUMP", "DEAD", "VICTORY", "VICTORY1")
