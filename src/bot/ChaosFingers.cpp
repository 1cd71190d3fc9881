#include "bot/ChaosFingers.h"

#include "platform/app/Random.h"
#include "platform/app/Screen.h"

#include <algorithm>

namespace game {

namespace {

platform::Vector2 Anywhere() {
    platform::Vector2 size = platform::Screen::Current().size();
    return {platform::Random::Range(0.0f, size.x), platform::Random::Range(0.0f, size.y)};
}

}  // namespace

void ChaosFingers::Poll(platform::FingerFeed& feed, const platform::InputFrame& /*frame*/) {
    // Now and then a finger more, up to five; a finger lifts now and then; the others drag.
    if (static_cast<int>(down_.size()) < MaxFingers && platform::Random::Range(0, 100) < 6) {
        down_.push_back({++contacts_, Anywhere()});
        feed.Press({1, down_.back().contact}, down_.back().at);
    }
    if (!down_.empty() && platform::Random::Range(0, 100) < 5) {
        size_t lifted = static_cast<size_t>(platform::Random::Range(0, static_cast<int>(down_.size())));
        feed.Release({1, down_[lifted].contact});
        down_.erase(down_.begin() + static_cast<std::ptrdiff_t>(lifted));
    }
    for (Down& finger : down_) {
        finger.at += platform::Vector2{platform::Random::Range(-25.0f, 25.0f), platform::Random::Range(-10.0f, 10.0f)};
        feed.Move({1, finger.contact}, finger.at);
    }
    // A quick tap anywhere: the buttons of the settlement get their share.
    if (platform::Random::Range(0, 100) < 3) {
        platform::Vector2 at = Anywhere();
        feed.Press({2, ++contacts_}, at);
        feed.Release({2, contacts_});
    }
}

}  // namespace game
