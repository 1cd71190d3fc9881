/*
 * Runs the shared runner update first, then judges the status and flags it leaves, so a run that
 * ends in that update asks for the settlement in the same frame.
 */
#include "runners/PlayerCharactor.h"

#include "core/Game.h"
#include "platform/scene/ComponentRegistry.h"

PLATFORM_REGISTER_COMPONENT(game::PlayerCharactor)

namespace game {

void PlayerCharactor::Update() {
    Charactor::Update();
    Game* game = Game::Instance();
    if (!game) return;
    if (charactorStatus == CharactorStatus::DEAD || charactorStatus == CharactorStatus::VICTORY ||
        charactorStatus == CharactorStatus::VICTORY1)
        game->SetGameStatus(GameStatus::READY_SETTLE);
    if (isReachEnd && !isAI) game->SetGameStatus(GameStatus::READY_SETTLE);
}

}  // namespace game
