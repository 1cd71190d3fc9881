/*
 * Turns an event type into its declared name by indexing a table with the enumeration's value.
 */
#include "core/CTEventType.h"

#include <array>
#include <string_view>

namespace game {

std::string ToString(CTEventType type) {
    // The order must match the enumeration: GAME_OVER is 8, so it stands ninth.
    static constexpr std::array<std::string_view, 12> names = {
        "SHOW_WINDOW",      "REMOVE_WINDOW",  "REMOVE_ALL_WINDOW", "START_GAME",
        "SETUP",            "CHANGE_GOLD",    "CHANGE_HUNGER",     "CHANGE_BODYFORCE",
        "GAME_OVER",        "PLAYER_RANKING", "PLAYER_NAME",       "ANIMATOR_IK",
    };
    auto index = static_cast<int32_t>(type);
    if (index < 0 || index >= static_cast<int32_t>(names.size())) return std::to_string(index);
    return std::string(names[static_cast<size_t>(index)]);
}

}  // namespace game
