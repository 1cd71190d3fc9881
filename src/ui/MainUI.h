#pragma once
// The in-game overlay: the gold count and the level label of the run, the swipe guide until the first
// touch, the answer to the start of a run, the settlement screens with the reward's coins, and the two
// buttons that leave a settled level. Every level entry makes a fresh overlay from "GUI/main_ui"; destroying
// it kills its tweens and delayed actions and removes its listeners from the event bus.
//
// A template that lacks a piece is reported piece by piece at creation; such an overlay still starts the
// race, and shows nothing.

#include "core/BaseBehaviour.h"
#include "core/EventManager.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventStream.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace game {

class MainUI final : public BaseBehaviour {
    PLATFORM_COMPONENT(MainUI)

public:
    // The overlay's pieces, found by name below it at creation.
    platform::Ref<platform::Transform> user;          // "user": holds "GoldText" and "GoldImage"
    platform::Ref<platform::Transform> guide;         // "Guide": holds "FingerImage"
    platform::Ref<platform::CanvasGroup> settle;      // "Settle": the settlement panel, faded in
    platform::Ref<platform::Button> oneButton;        // "OneButton": on to the next level
    platform::Ref<platform::Image> topImage;          // "TopImage": the result banner
    platform::Ref<platform::Transform> tryImage;      // "TryImage": the lost screen's picture
    platform::Ref<platform::Transform> prizeBgImage;  // "PrizeBgImage": holds "PrizeText"
    platform::Ref<platform::Image> flag;              // "Flag": the result title
    platform::Ref<platform::Button> againButton;      // "AgainButton": the same level again
    platform::Ref<platform::Transform> ImageLevel;    // "ImageLevel": the level badge
    platform::Ref<platform::Text> LevelText;          // "LevelText": "Level N"
    platform::Ref<platform::Transform> bgPanel;       // "bgPanel": hidden on the first frame

    bool isPass = false;  // the settlement found the level won
    float passGold = 0;   // the won level's reward; 0 on a lost one

    // Shows the guide and sets its finger swiping.
    void ShowGuide();
    // The first touch of a level: the race starts, and the guide goes 2 s later.
    void OnStartGame(const EventArgs& data);
    // The end of a run: the won or lost screen, the level advanced on a win, the result reported.
    void OnGameOver(const EventArgs& data);
    void ShowSuccessUI();
    void ShowFailUI();
    // Credits `gold` to the stored gold and flies twenty coins to the gold count, which each raise.
    void PlayGoldEffect(float gold);

    void VisitFields(platform::FieldVisitor& visitor) override;

protected:
    // Finds the pieces and registers the two listeners.
    void OnCreate() override;
    // The first frame: the guide, the background hidden, the gold and the level shown, the buttons heard.
    void Start() override;
    void OnDestroy() override;

private:
    void OnNextLevelClicked();
    void OnRetryClicked();

    platform::Ref<platform::Text> goldText_;      // "GoldText" under `user`
    platform::Ref<platform::Transform> goldImage_;  // "GoldImage" under `user`, where the coins fly
    platform::Ref<platform::Text> prizeText_;     // "PrizeText" under `prizeBgImage`
    bool complete_ = false;                         // every piece was found
    platform::Subscription nextLevelClicks_;
    platform::Subscription retryClicks_;
};

}  // namespace game
