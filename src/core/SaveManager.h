#pragma once
// The player's progress in the device's preference store: the keys and the values read when a key is absent.

#include "core/SceneSingleton.h"

#include <cstdint>

namespace game {

class SaveManager final : public SceneSingleton<SaveManager> {
    PLATFORM_COMPONENT(SaveManager)

public:
    void WriteGold(int32_t gold);
    // 0 when nothing is stored.
    int32_t GetGold() const;
    void WriteLevelId(int32_t LevelId);
    // 1 when nothing is stored.
    int32_t GetLevelId() const;
    void WriteLastLevelId(int32_t LevelId);
    // 1 when nothing is stored.
    int32_t GetLastLevelId() const;
};

}  // namespace game
