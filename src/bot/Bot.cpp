#include "bot/Bot.h"

#include "core/Game.h"
#include "core/TransformExtensions.h"
#include "platform/app/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "runners/PlayerCharactor.h"

#include <algorithm>

namespace game {

namespace {

constexpr double StartDelay = 0.6;     // seconds a person takes to put a finger down on a new level
constexpr double ButtonDelay = 1.6;    // seconds for the settlement's buttons to pop in
constexpr float SteeringGain = 4;      // sideways units a second for each unit off the target
constexpr float SidewaysPerPixel = 0.8f;  // units a second that a pixel a frame of drag gives
constexpr float EdgeMargin = 40;       // pixels; nearer the screen's edge the finger lifts and grips again

PlayerCharactor* PlayerRunner(const Game& game) {
    if (game.players.empty() || !game.players[0]) return nullptr;
    return game.players[0]->GetComponent<PlayerCharactor>();
}

// The centre of the settlement's button that can be pressed now, next level or retry, in screen pixels from
// the top left.
std::optional<platform::Vector2> PressableButton(const Game& game) {
    platform::GameObject* overlay = game.main_ui.get();
    if (!overlay) return std::nullopt;
    for (const char* name : {"OneButton", "AgainButton"}) {
        platform::Transform* found = TransformExtensions::GetChildByName(overlay->transform(), name);
        platform::Button* pressable = found ? found->gameObject()->GetComponent<platform::Button>() : nullptr;
        if (!pressable || !pressable->IsInteractable()) continue;
        platform::RectTransform* rect = platform::RectTransformOf(*pressable->gameObject());
        if (!rect) continue;
        platform::Vector3 center{0, 0, 0};
        for (const platform::Vector3& corner : rect->GetWorldCorners()) center += corner / 4.0f;
        // Canvases lie in screen pixels counted up from the bottom.
        return platform::Vector2{center.x, platform::Screen::Current().size().y - center.y};
    }
    return std::nullopt;
}

}  // namespace

void Bot::Poll(platform::FingerFeed& feed, const platform::InputFrame& frame) {
    Game* game = Game::Instance();
    if (!game) return;
    if (game->levelEntries() != level_) {
        level_ = game->levelEntries();
        phase_ = Phase::Waiting;
        phaseSince_ = frame.time;
    }
    switch (phase_) {
    case Phase::Waiting:
        if (game->gameStatus == GameStatus::WAITIING && frame.time - phaseSince_ >= StartDelay) {
            finger_ = platform::Screen::Current().size() * 0.5f + platform::Vector2{0, 200};
            feed.Press({0, ++taps_}, finger_);
            fingerDown_ = true;
            phase_ = Phase::Racing;
            phaseSince_ = frame.time;
        }
        break;
    case Phase::Racing:
        if (game->gameStatus >= GameStatus::SETTLE) {
            if (fingerDown_) feed.Release({0, taps_});
            fingerDown_ = false;
            phase_ = Phase::Settling;
            phaseSince_ = frame.time;
            break;
        }
        if (mode_ == Mode::Straight) {
            if (fingerDown_) feed.Release({0, taps_});  // the start was a tap
            fingerDown_ = false;
        } else {
            Steer(feed, frame);
        }
        break;
    case Phase::Settling: TapButton(feed, frame); break;
    case Phase::Leaving: break;
    }
}

void Bot::Steer(platform::FingerFeed& feed, const platform::InputFrame& /*frame*/) {
    Game* game = Game::Instance();
    PlayerCharactor* runner = game ? PlayerRunner(*game) : nullptr;
    if (!runner || !runner->isCanMove) return;
    float sideways = std::clamp(planner_.BestOffset(*runner) * SteeringGain, -MaxDrag * SidewaysPerPixel,
                                MaxDrag * SidewaysPerPixel);
    float drag = sideways / SidewaysPerPixel;
    float width = platform::Screen::Current().size().x;
    if (!fingerDown_ || finger_.x + drag < EdgeMargin || finger_.x + drag > width - EdgeMargin) {
        // Out of room: lift and grip again in the middle, as a thumb does.
        if (fingerDown_) {
            feed.Release({0, taps_});
            fingerDown_ = false;
            return;
        }
        finger_.x = width / 2;
        feed.Press({0, ++taps_}, finger_);
        fingerDown_ = true;
        return;
    }
    finger_.x += drag;
    feed.Move({0, taps_}, finger_);
}

void Bot::TapButton(platform::FingerFeed& feed, const platform::InputFrame& frame) {
    Game* game = Game::Instance();
    if (!game || frame.time - phaseSince_ < ButtonDelay) return;
    if (std::optional<platform::Vector2> button = PressableButton(*game)) {
        Tap(feed, *button);
        phase_ = Phase::Leaving;
    }
}

void Bot::Tap(platform::FingerFeed& feed, platform::Vector2 at) {
    feed.Press({0, ++taps_}, at);
    feed.Release({0, taps_});
}

}  // namespace game
