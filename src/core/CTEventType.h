#pragma once
// The game events that travel over the event bus.

#include <cstdint>
#include <string>

namespace game {

enum class CTEventType : int32_t {
    SHOW_WINDOW = 0,
    REMOVE_WINDOW = 1,
    REMOVE_ALL_WINDOW = 2,
    START_GAME = 3,  // the first touch of a level; no arguments
    SETUP = 4,
    CHANGE_GOLD = 5,
    CHANGE_HUNGER = 6,
    CHANGE_BODYFORCE = 7,
    GAME_OVER = 8,  // the level is settled; one argument, the integer 1
    PLAYER_RANKING = 9,
    PLAYER_NAME = 10,
    ANIMATOR_IK = 11,
};

// The value's name as declared ("GAME_OVER"); a value outside the enumeration gives its number.
std::string ToString(CTEventType type);

}  // namespace game
