/*
 * Reads and writes three integers of player progress straight through to the device's preference
 * store. The component keeps no copy, so a getter returns what the store holds at that moment, or
 * its default when the key is absent.
 */
#include "core/SaveManager.h"

#include "platform/device/Device.h"
#include "platform/scene/ComponentRegistry.h"

#include <string_view>

PLATFORM_REGISTER_COMPONENT(game::SaveManager)

namespace game {

namespace {

// Stored values are found by these exact strings; renaming one makes its getter fall back to the
// default.
constexpr std::string_view kGold = "GOLD";
constexpr std::string_view kLevelId = "LEVELID";
constexpr std::string_view kLastLevelId = "LASTLEVELID";

}  // namespace

void SaveManager::WriteGold(int32_t gold) { platform::Device::preferences().SetInt(kGold, gold); }

int32_t SaveManager::GetGold() const { return platform::Device::preferences().GetInt(kGold, 0); }

void SaveManager::WriteLevelId(int32_t LevelId) { platform::Device::preferences().SetInt(kLevelId, LevelId); }

int32_t SaveManager::GetLevelId() const { return platform::Device::preferences().GetInt(kLevelId, 1); }

void SaveManager::WriteLastLevelId(int32_t LevelId) {
    platform::Device::preferences().SetInt(kLastLevelId, LevelId);
}

int32_t SaveManager::GetLastLevelId() const {
    return platform::Device::preferences().GetInt(kLastLevelId, 1);
}

}  // namespace game
