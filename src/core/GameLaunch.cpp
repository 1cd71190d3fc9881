/*
 * Brings the game up in two steps: creation registers this object and adds the services beside it,
 * and the start step applies frame rate and audio settings before asking Game for the first level.
 */
#include "core/GameLaunch.h"

#include "core/DataManager.h"
#include "core/EventManager.h"
#include "core/Game.h"
#include "core/ResManager.h"
#include "core/SaveManager.h"
#include "core/Settings.h"
#include "platform/scene/ComponentRegistry.h"

PLATFORM_REGISTER_COMPONENT(game::GameLaunch)

namespace game {

void GameLaunch::OnCreate() {
    // When registration returns false, no services are added.
    if (!SingletonCreate()) return;
    platform::GameObject* self = gameObject();
    self->AddComponent<ResManager>();
    self->AddComponent<SaveManager>();
    self->AddComponent<EventManager>();
    self->AddComponent<DataManager>();
    // Added last, after the services that entering a level looks up.
    self->AddComponent<Game>();
}

void GameLaunch::Start() {
    platform::Application::SetTargetFrameRate(TargetFrameRate);
    Settings::ApplyToAudio();
    if (Game* game = Game::Instance()) game->EnterGameScene();
}

void GameLaunch::VisitFields(platform::FieldVisitor& visitor) {
    SceneSingleton::VisitFields(visitor);
    visitor.Field("TestOpen", TestOpen);
    visitor.Field("levelId", levelId);
}

}  // namespace game
