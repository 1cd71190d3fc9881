#pragma once
// A player inside the game: a finger source that plays as a person would, through the same finger events a
// touch screen gives. It taps to start, drags to steer where its planner wants the runner (`Win`) or never
// steers (`Straight`), and on the settlement screen taps the button it sees. It reads the scene to plan and
// changes nothing but through the finger.

#include "bot/CoursePlanner.h"
#include "platform/input/FingerSource.h"

#include <cstdint>

namespace game {

class Bot final : public platform::FingerSource {
public:
    enum class Mode { Win, Straight };

    // A drag of this many pixels a frame at most, as a brisk finger gives.
    static constexpr float MaxDrag = 15;

    explicit Bot(Mode mode) : mode_(mode) {}

    void Poll(platform::FingerFeed& feed, const platform::InputFrame& frame) override;

private:
    enum class Phase { Waiting, Racing, Settling, Leaving };

    void Steer(platform::FingerFeed& feed, const platform::InputFrame& frame);
    // Taps the settlement's button once it has popped in.
    void TapButton(platform::FingerFeed& feed, const platform::InputFrame& frame);
    void Tap(platform::FingerFeed& feed, platform::Vector2 at);

    Mode mode_;
    Phase phase_ = Phase::Waiting;
    uint64_t level_ = 0;          // the level entry being played
    double phaseSince_ = 0;       // game time the phase began
    bool fingerDown_ = false;
    platform::Vector2 finger_{0, 0};
    CoursePlanner planner_;
    int64_t taps_ = 0;            // contacts used so far; each press gets its own
};

}  // namespace game
