#include "ui/MainUI.h"

#include "core/Game.h"
#include "platform/scene/ComponentRegistry.h"

PLATFORM_REGISTER_COMPONENT(game::MainUI)

namespace game {

void MainUI::OnCreate() {
    if (EventManager* bus = EventManager::Instance())
        bus->On(CTEventType::START_GAME, EventManager::CallBack::Bind(this, &MainUI::OnStartGame));
}

void MainUI::OnDestroy() {
    BaseBehaviour::OnDestroy();
    // During shutdown the bus may already be gone, and its listeners with it.
    if (EventManager* bus = EventManager::Instance())
        bus->Off(CTEventType::START_GAME, EventManager::CallBack::Bind(this, &MainUI::OnStartGame));
}

void MainUI::OnStartGame(const EventArgs& /*data*/) {
    if (Game* game = Game::Instance()) game->SetGameStatus(GameStatus::GAMING);
}

}  // namespace game
