#pragma once
// A finger source that does anything a restless hand could: one to five fingers at once touching down
// anywhere, dragging by random amounts, lifting, tapping, buttons included. It proves that no input breaks
// the game. Its choices come from the game's own random generator, so a seed replays them.

#include "platform/input/FingerSource.h"

#include <cstdint>
#include <vector>

namespace game {

class ChaosFingers final : public platform::FingerSource {
public:
    static constexpr int MaxFingers = 5;

    void Poll(platform::FingerFeed& feed, const platform::InputFrame& frame) override;

private:
    struct Down {
        int64_t contact;
        platform::Vector2 at;
    };

    std::vector<Down> down_;
    int64_t contacts_ = 0;
};

}  // namespace game
