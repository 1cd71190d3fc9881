/*
 * Wires the overlay to the game: it finds the pieces, hears the two race events, fills in the
 * texts on the first frame and leaves the level on a click. OnCreate settles complete_, which
 * Start checks before it touches the pieces. The click handlers share one way out, a delayed
 * EnterLevel. The passGold that the next-level click pays is set earlier, by OnGameOver.
 */
#include "ui/MainUI.h"

#include "core/BehaviourExtensions.h"
#include "core/DataManager.h"
#include "core/Game.h"
#include "core/TransformExtensions.h"
#include "effects/Sounds.h"
#include "platform/scene/ComponentRegistry.h"
#include "ui/OverlayPieces.h"
#include "ui/OverlayTweens.h"

#include <string>

PLATFORM_REGISTER_COMPONENT(game::MainUI)

namespace game {

namespace {

constexpr float GuideStays = 2;         // seconds the guide stays up once the race starts
constexpr float NextLevelDelay = 1.5f;  // seconds from a click on the next-level button to the next level
constexpr float RetryDelay = 1;         // seconds from a click on the retry button to the level again

// Serves both buttons without being told a level: OnGameOver has by then raised the stored level
// id on a win and left it alone on a loss.
void EnterLevel() {
    if (Game* game = Game::Instance()) game->EnterLevel();
}

}  // namespace

void MainUI::OnCreate() {
    OverlayPieces pieces(*transform());
    user = pieces.Find<platform::Transform>("user");
    guide = pieces.Find<platform::Transform>("Guide");
    settle = pieces.Find<platform::CanvasGroup>("Settle");
    oneButton = pieces.Find<platform::Button>("OneButton");
    topImage = pieces.Find<platform::Image>("TopImage");
    tryImage = pieces.Find<platform::Transform>("TryImage");
    prizeBgImage = pieces.Find<platform::Transform>("PrizeBgImage");
    flag = pieces.Find<platform::Image>("Flag");
    againButton = pieces.Find<platform::Button>("AgainButton");
    ImageLevel = pieces.Find<platform::Transform>("ImageLevel");
    LevelText = pieces.Find<platform::Text>("LevelText");
    bgPanel = pieces.Find<platform::Transform>("bgPanel");
    // These three are searched for below their own parents, so user and prizeBgImage must be found
    // first; a null parent makes its children count as missing too.
    goldText_ = pieces.Find<platform::Text>(user.get(), "GoldText");
    goldImage_ = pieces.Find<platform::Transform>(user.get(), "GoldImage");
    prizeText_ = pieces.Find<platform::Text>(prizeBgImage.get(), "PrizeText");
    // Read after the last Find, since a later miss would not show in it.
    complete_ = pieces.complete();

    // Registered even when pieces are missing, because OnStartGame must still set GAMING;
    // OnGameOver checks complete_ for itself.
    if (EventManager* bus = EventManager::Instance()) {
        bus->On(CTEventType::GAME_OVER, EventManager::CallBack::Bind(this, &MainUI::OnGameOver));
        bus->On(CTEventType::START_GAME, EventManager::CallBack::Bind(this, &MainUI::OnStartGame));
    }
}

void MainUI::Start() {
    DataManager* data = DataManager::Instance();
    // An incomplete overlay stops here, without a guide or button handlers, so the lines below use
    // the pieces without null checks.
    if (!complete_ || !data) return;
    ShowGuide();
    bgPanel->gameObject()->SetActive(false);
    goldText_->text = std::to_string(data->Gold());
    LevelText->text = "Level " + std::to_string(data->LevelId());
    nextLevelClicks_ = oneButton->clicks().Subscribe([this] { OnNextLevelClicked(); }, this);
    retryClicks_ = againButton->clicks().Subscribe([this] { OnRetryClicked(); }, this);
}

void MainUI::OnDestroy() {
    BaseBehaviour::OnDestroy();
    // During shutdown the bus may already be gone, and its listeners with it.
    if (EventManager* bus = EventManager::Instance()) {
        // Names the same object and method pairs as OnCreate; a listener added there needs its Off
        // here.
        bus->Off(CTEventType::GAME_OVER, EventManager::CallBack::Bind(this, &MainUI::OnGameOver));
        bus->Off(CTEventType::START_GAME, EventManager::CallBack::Bind(this, &MainUI::OnStartGame));
    }
}

void MainUI::ShowGuide() {
    if (!guide) return;
    guide->gameObject()->SetActive(true);
    // Without a finger the guide stays up, still.
    if (platform::Transform* finger = TransformExtensions::GetChildByName(guide.get(), "FingerImage"))
        tweenList.push_back(FingerSweep(*finger));
}

void MainUI::OnStartGame(const EventArgs& /*data*/) {
    if (Game* game = Game::Instance()) game->SetGameStatus(GameStatus::GAMING);
    BehaviourExtensions::Delay(*this, GuideStays, [this] {
        // Checked again, as the guide may be gone by the time the delay ends.
        if (guide) guide->gameObject()->SetActive(false);
    });
}

void MainUI::OnNextLevelClicked() {
    // Disabled before anything else, so that a second click during the delay cannot pay the reward
    // again.
    oneButton->SetEnabled(false);
    Sounds::Play(Sounds::Button);
    // Credits the gold at once, before the coins fly, so the amount does not depend on their
    // arrival; a reward of 0 plays nothing.
    PlayGoldEffect(passGold);
    BehaviourExtensions::Delay(*this, NextLevelDelay, EnterLevel);
}

void MainUI::OnRetryClicked() {
    againButton->SetEnabled(false);
    Sounds::Play(Sounds::Button);
    BehaviourExtensions::Delay(*this, RetryDelay, EnterLevel);
}

void MainUI::VisitFields(platform::FieldVisitor& visitor) {
    BaseBehaviour::VisitFields(visitor);
    visitor.Field("user", user);
    visitor.Field("guide", guide);
    visitor.Field("settle", settle);
    visitor.Field("oneButton", oneButton);
    visitor.Field("topImage", topImage);
    visitor.Field("tryImage", tryImage);
    visitor.Field("prizeBgImage", prizeBgImage);
    visitor.Field("flag", flag);
    visitor.Field("againButton", againButton);
    visitor.Field("ImageLevel", ImageLevel);
    visitor.Field("LevelText", LevelText);
    visitor.Field("bgPanel", bgPanel);
    visitor.Field("isPass", isPass);
    visitor.Field("passGold", passGold);
}

}  // namespace game
