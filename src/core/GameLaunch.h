#pragma once
// The bootstrap in the first scene: at its creation it puts the game's services on its own object, and on
// its first frame it fixes the frame rate and enters the first level.

#include "core/SceneSingleton.h"

#include <cstdint>

namespace game {

class GameLaunch final : public SceneSingleton<GameLaunch> {
    PLATFORM_COMPONENT(GameLaunch)

public:
    static constexpr int TargetFrameRate = 60;

    // While set, every level entry builds the map `levelId` instead of the one the level number picks.
    bool TestOpen = false;
    int32_t levelId = 1;

    void VisitFields(platform::FieldVisitor& visitor) override;

protected:
    // Registers, then adds ResManager, SaveManager, EventManager, DataManager and Game, in that order.
    void OnCreate() override;
    void Start() override;
};

}  // namespace game
