// The reward of MainUI: the gold credited at once, and twenty coins that burst out around the overlay's
// middle and fly one after another to the gold icon, each raising the gold shown as it arrives.

#include "core/DataManager.h"
#include "core/ResManager.h"
#include "effects/Sounds.h"
#include "platform/app/Random.h"
#include "platform/scene/World.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/RectTransform.h"
#include "ui/MainUI.h"
#include "ui/Reward.h"

#include <memory>
#include <string>

namespace game {

namespace {

constexpr float CoinSize = 50;
constexpr int CoinSpread = 80;           // the coins start up to this far from the middle, either way
constexpr float BurstReach = 5;          // and burst out up to this far further
constexpr float FirstFlight = 0.2f;      // seconds of each of a coin's three moves, for the first coin
constexpr float FlightStagger = 0.015f;  // added for each later coin
constexpr float BurstRest = 0.1f;        // seconds between the burst and the flight to the counter

// The reward being paid, shared by its coins.
struct GoldReward {
    float gold;
    int32_t addGold;  // the gold shown
};

// A coin at a random place near the middle of `overlay`, at a random size of at most a tenth.
platform::GameObject* NewCoin(platform::Transform& overlay, platform::Sprite* sprite) {
    float scale = platform::Random::Range(0.0f, 0.1f);
    platform::GameObject* coin = platform::GameObject::Create("gold");
    coin->transform()->SetParent(&overlay, false);
    auto* image = coin->AddComponent<platform::Image>();
    image->sprite = sprite;
    image->raycastTarget = false;  // a coin never stops a finger
    platform::RectTransform& rect = *platform::RectTransformOf(*coin);
    rect.SetSizeDelta({CoinSize, CoinSize});
    rect.SetAnchorMin({0.5f, 0.5f});
    rect.SetAnchorMax({0.5f, 0.5f});
    coin->transform()->SetLocalScale({scale, scale, scale});
    float x = static_cast<float>(platform::Random::Range(-CoinSpread, CoinSpread));
    float y = static_cast<float>(platform::Random::Range(-CoinSpread, CoinSpread));
    coin->transform()->SetLocalPosition({x, y, 0});
    return coin;
}

// A point a little away from the coin, in world space.
platform::Vector3 BurstPoint(const platform::Transform& coin) {
    platform::Vector3 start = coin.position();
    float w = start.z != 0 ? start.z : 1;
    float dx = platform::Random::Range(-BurstReach, BurstReach), dy = platform::Random::Range(-BurstReach, BurstReach);
    return start + platform::Vector3{dx / w, dy / w, 0};
}

}  // namespace

void MainUI::PlayGoldEffect(float gold) {
    DataManager* data = DataManager::Instance();
    if (gold == 0 || !complete_ || !data) return;
    auto reward = std::make_shared<GoldReward>(GoldReward{gold, data->Gold()});
    data->SetGold(data->Gold() + Reward::Credit(gold));

    ResManager* resources = ResManager::Instance();
    platform::Sprite* sprite = resources ? resources->LoadSprite("ui", "ui_Purple", true) : nullptr;
    for (int i = 0; i < Reward::Coins; ++i) {
        platform::GameObject* coin = NewCoin(*transform(), sprite);
        platform::Vector3 burst = BurstPoint(*coin->transform());
        platform::Vector3 counter = goldImage_->position();
        float seconds = FirstFlight + FlightStagger * static_cast<float>(i);
        auto flight = platform::NewSequence();
        flight->Append(platform::ScaleTo(*coin->transform(), {1, 1, 1}, seconds))
            .Append(platform::MoveTo(*coin->transform(), burst, seconds))
            .AppendInterval(BurstRest)
            .Append(platform::MoveTo(*coin->transform(), counter, seconds));
        flight->OnComplete([this, reward, arrived = platform::Ref<platform::GameObject>(coin)] {
            if (platform::GameObject* alive = arrived.get()) platform::Destroy(alive);
            reward->addGold += Reward::CoinShare(reward->gold);
            if (goldText_) goldText_->text = std::to_string(reward->addGold);
            Sounds::Play(Sounds::Coin);
        });
        tweenList.push_back(flight);
    }
}

}  // namespace game
