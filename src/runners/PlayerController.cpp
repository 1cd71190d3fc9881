/*
 * Finger events write one steering record and the physics step reads it; the two sides meet only
 * there. The subscriptions last from enable to disable. A finger that lands on a pressable button
 * is remembered by its index until it lifts, and its movements are dropped. The other fingers
 * share the record, so the last one handled decides, and in READY_SETTLE the record is left as it
 * is.
 */
#include "runners/PlayerController.h"

#include "core/Cfg.h"
#include "core/EventManager.h"
#include "core/Game.h"
#include "platform/input/TouchInput.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasService.h"
#include "runners/PlayerCharactor.h"

PLATFORM_REGISTER_COMPONENT(game::PlayerController)

namespace game {

namespace {

GameStatus CurrentStatus() {
    Game* game = Game::Instance();
    return game ? game->gameStatus : GameStatus::NONE;
}

void StartTheRaceIfWaiting() {
    // Both touching down and moving lead here, so the status check is what keeps the event from
    // being sent again once the level has stopped waiting.
    if (CurrentStatus() != GameStatus::WAITIING) return;
    if (EventManager* bus = EventManager::Instance()) bus->Emit(CTEventType::START_GAME, {});
}

// Whether the finger is on a button of the interface that it can press.
bool OnAButton(const platform::Finger& finger) {
    platform::Button* button = platform::CanvasService::Current().HitAt(finger.screenPosition).button;
    return button && button->IsInteractable();
}

}  // namespace

void PlayerController::OnEnable() {
    platform::TouchInput& touch = platform::TouchInput::Current();
    up_ = touch.Subscribe(platform::FingerEvent::Up, this, &PlayerController::FingerUp);
    update_ = touch.Subscribe(platform::FingerEvent::Update, this, &PlayerController::FingerUpdate);
    down_ = touch.Subscribe(platform::FingerEvent::Down, this, &PlayerController::FingerDown);
}

void PlayerController::OnDisable() {
    up_.Unsubscribe();
    update_.Unsubscribe();
    down_.Unsubscribe();
}

void PlayerController::Start() { charactor = gameObject()->GetComponent<PlayerCharactor>(); }

void PlayerController::FixedUpdate() {
    PlayerCharactor* runner = charactor.get();
    // The record outlives the event that wrote it, so physics steps that run before the next
    // finger event repeat the last steering.
    if (runner && runner->isCanMove && !runner->isReachEnd && runner->charactorStatus != CharactorStatus::DEAD)
        runner->Move(walk_l_r);
}

void PlayerController::FingerDown(const platform::Finger& finger) {
    if (OnAButton(finger)) {
        buttonFingers_.insert(finger.index);
        return;
    }
    StartTheRaceIfWaiting();
}

void PlayerController::FingerUpdate(const platform::Finger& finger) {
    if (buttonFingers_.contains(finger.index)) return;
    if (CurrentStatus() == GameStatus::READY_SETTLE) return;
    // A finger already down when the level begins brings no touch-down event, so its updates have
    // to be able to start the race too.
    StartTheRaceIfWaiting();
    // The speed keeps its sign and the lean has a fixed size: a drag of -12 gives LEFT, -12 and
    // -Rotate_Speed. A finger held still clears the record, so the runner straightens.
    float dx = finger.screenDelta.x;
    if (dx > 0)
        walk_l_r = {WalkDir::RIGHT, dx, Cfg::Rotate_Speed};
    else if (dx < 0)
        walk_l_r = {WalkDir::LEFT, dx, -Cfg::Rotate_Speed};
    else
        walk_l_r = {};
}

void PlayerController::FingerUp(const platform::Finger& finger) {
    // Erasing both tests and forgets the finger. It comes before the status check so that the
    // index is freed in the settlement too; left in the set, it would mute a later finger with the
    // same index.
    if (buttonFingers_.erase(finger.index) > 0) return;
    if (CurrentStatus() == GameStatus::READY_SETTLE) return;
    walk_l_r = {};
}

void PlayerController::VisitFields(platform::FieldVisitor& visitor) {
    Behaviour::VisitFields(visitor);
    visitor.Field("charactor", charactor);
    visitor.Field("walk_l_r.dir", walk_l_r.dir);
    visitor.Field("walk_l_r.speed", walk_l_r.speed);
    visitor.Field("walk_l_r.rotateY", walk_l_r.rotateY);
}

}  // namespace game
