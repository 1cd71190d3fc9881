#pragma once
// The status of a level, in the order a level goes through it; it only moves forward within a level.

#include "platform/scene/Fields.h"

#include <cstdint>

namespace game {

enum class GameStatus : int32_t {
    NONE = 0,          // level content torn down
    WAITIING = 1,      // level built, waiting for the first touch
    GAMING = 2,        // race running
    READY_SETTLE = 3,  // the run has ended; settlement follows a second later
    SETTLE = 4,        // settlement; GAME_OVER has been raised
};

}  // namespace game

PLATFORM_ENUM_NAMES(game::GameStatus, "NONE", "WAITIING", "GAMING", "READY_SETTLE", "SETTLE")
