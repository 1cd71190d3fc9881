#include "bot/ChaosFingers.h"

#include "platform/app/Screen.h"

#include <algorithm>

namespace game {

platform::Vector2 ChaosFingers::Anywhere() {
    platform::Vector2 size = platform::Screen::Current().size();
    return {Between(0, size.x), Between(0, size.y)};
}

void ChaosFingers::Poll(platform::FingerFeed& feed, const platform::InputFrame& /*frame*/) {
    // Now and then a finger more, up to five; a finger lifts now and then; the others drag.
    if (static_cast<int>(down_.size()) < MaxFingers && Percent() < 6) {
        down_.push_back({++contacts_, Anywhere()});
        feed.Press({1, down_.back().contact}, down_.back().at);
    }
    if (!down_.empty() && Percent() < 5) {
        size_t lifted = static_cast<size_t>(random_() % down_.size());
        feed.Release({1, down_[lifted].contact});
        down_.erase(down_.begin() + static_cast<std::ptrdiff_t>(lifted));
    }
    for (Down& finger : down_) {
        finger.at += platform::Vector2{Between(-25, 25), Between(-10, 10)};
        feed.Move({1, finger.contact}, finger.at);
    }
    // A quick tap anywhere: the buttons of the settlement get their share.
    if (Percent() < 3) {
        platform::Vector2 at = Anywhere();
        feed.Press({2, ++contacts_}, at);
        feed.Release({2, contacts_});
    }
}

}  // namespace game
