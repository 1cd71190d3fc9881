// The settlement screens of MainUI: the end of a run read as won or lost, the level advanced on a win, the
// screen built in its tweens, and the result reported.

#include "core/DataManager.h"
#include "core/Game.h"
#include "core/ResManager.h"
#include "effects/Sounds.h"
#include "platform/device/Device.h"
#include "platform/tween/CanvasGroupTweens.h"
#include "platform/tween/Tweens.h"
#include "runners/PlayerCharactor.h"
#include "ui/MainUI.h"
#include "ui/OverlayTweens.h"
#include "ui/Reward.h"

#include <cmath>
#include <string>
#include <string_view>

namespace game {

namespace {

constexpr float BannerDrop = 226;      // units the banner comes down
constexpr float BadgeDrop = 150;       // units the level badge comes down
constexpr float SettleFadeIn = 0.5f;   // seconds
constexpr float WonBannerSeconds = 0.4f;
constexpr float WonPieceSeconds = 0.3f;  // the title, the prize panel and the button, one after another
constexpr float LostPieceSeconds = 0.4f;  // the lost screen's pieces, together

// Whether the player's runner, the first of the level's runners, won the run.
bool PlayerWon() {
    Game* game = Game::Instance();
    if (!game || game->players.empty()) return false;
    platform::GameObject* runner = game->players[0].get();
    auto* player = runner ? runner->GetComponent<PlayerCharactor>() : nullptr;
    return player && player->isReachEnd;
}

// A sprite of the interface atlas; none, after the atlas's warning, when it lacks the name.
platform::Sprite* UiSprite(std::string_view name) {
    ResManager* resources = ResManager::Instance();
    return resources ? resources->LoadSprite("ui", name, true) : nullptr;
}

void ShowTitle(platform::Image& flag, std::string_view spriteName) {
    flag.sprite = UiSprite(spriteName);
    flag.SetNativeSize();
}

void ShowShrunk(platform::Transform& piece) {
    piece.SetLocalScale({0, 0, 0});
    piece.gameObject()->SetActive(true);
}

std::shared_ptr<platform::Tween> Eased(std::shared_ptr<platform::Tween> tween, platform::Ease ease) {
    tween->SetEase(ease);
    return tween;
}

std::shared_ptr<platform::Tween> Grow(platform::Transform& piece, float seconds, platform::Ease ease) {
    return Eased(platform::ScaleTo(piece, {1, 1, 1}, seconds), ease);
}

// The banner's move from where it stands down to its place on the screen.
std::shared_ptr<platform::Tween> DropBanner(platform::Transform& banner, float seconds, platform::Ease ease) {
    return Eased(platform::LocalMoveTo(banner, banner.localPosition() - platform::Vector3{0, BannerDrop, 0}, seconds),
                 ease);
}

}  // namespace

void MainUI::OnGameOver(const EventArgs& /*data*/) {
    DataManager* data = DataManager::Instance();
    if (!complete_ || !data) return;
    const int32_t finishedLevel = data->LevelId();
    LevelText->gameObject()->SetActive(true);
    ImageLevel->SetLocalPosition(ImageLevel->localPosition() - platform::Vector3{0, BadgeDrop, 0});

    if (PlayerWon()) {
        isPass = true;
        topImage->sprite = UiSprite("ui_green");
        data->SetLevelId(finishedLevel + 1);
        ShowTitle(*flag, "ui_level_conpleted");
        passGold = Reward::Of(data->mult);
        prizeText_->text = Reward::Label(passGold);
        Sounds::Play(Sounds::Won);
        ShowSuccessUI();
    } else {
        topImage->sprite = UiSprite("ui_red");
        ShowTitle(*flag, "ui_you_lost");
        Sounds::Play(Sounds::Lost);
        ShowFailUI();
        isPass = false;
    }

    platform::FadeTo(settle, 1, SettleFadeIn);
    platform::Device::analytics().LevelFinished(isPass, static_cast<int>(std::lround(passGold)),
                                                std::to_string(finishedLevel));
}

void MainUI::ShowSuccessUI() {
    if (!complete_) return;
    ShowShrunk(*flag->transform());
    ShowShrunk(*prizeBgImage);
    ShowShrunk(*oneButton->transform());

    auto title = Grow(*flag->transform(), WonPieceSeconds, platform::Ease::OutSine);
    title->OnComplete([this] {
        if (flag) tweenList.push_back(TitlePulse(*flag->transform()));
    });
    auto button = Grow(*oneButton->transform(), WonPieceSeconds, platform::Ease::OutSine);
    button->OnComplete([this] {
        if (oneButton) tweenList.push_back(ButtonPulse(*oneButton->transform()));
    });
    auto screen = platform::NewSequence();
    screen->Append(DropBanner(*topImage->transform(), WonBannerSeconds, platform::Ease::OutBounce))
        .Append(title)
        .Append(Grow(*prizeBgImage, WonPieceSeconds, platform::Ease::OutBack))
        .Append(button);
    tweenList.push_back(screen);
}

void MainUI::ShowFailUI() {
    if (!complete_) return;
    tryImage->SetLocalScale({0, 0, 0});
    ShowShrunk(*flag->transform());
    ShowShrunk(*againButton->transform());
    tryImage->gameObject()->SetActive(true);
    ShowShrunk(*LevelText->transform());

    tweenList.push_back(DropBanner(*topImage->transform(), 0, platform::Ease::Linear));
    for (platform::Transform* piece : {flag->transform(), LevelText->transform(), tryImage.get()})
        tweenList.push_back(Grow(*piece, LostPieceSeconds, platform::Ease::OutBack));
    auto button = Grow(*againButton->transform(), LostPieceSeconds, platform::Ease::OutBack);
    button->OnComplete([this] {
        if (againButton) tweenList.push_back(ButtonPulse(*againButton->transform()));
    });
    tweenList.push_back(button);
}

}  // namespace game
