#pragma once
// One finger steered by direction inputs, so the game can be played without a mouse or a touch screen: the
// arrow keys and a game controller stick. It touches down at the centre of the screen as soon as a direction
// is held, moves at `speed` pixels per second in that direction, and leaves the screen when none is. It is
// not held inside the screen, so a held key keeps moving it for as long as it is held.

#include "platform/input/FingerSource.h"

#include <array>

namespace platform {

class VirtualFinger final : public FingerSource {
public:
    enum class Key { Left, Right, Up, Down };

    // Stick positions closer to the centre than this (of the full throw) are read as the centre.
    static constexpr float StickDeadZone = 0.2f;

    float speed = 600;  // pixels per second with a key held or the stick at full throw

    void SetKey(Key key, bool held);
    // The stick's position, each axis from -1 to 1 with +x right and +y down, as on the screen.
    void SetStick(Vector2 position);

    void Poll(FingerFeed& feed, const InputFrame& frame) override;

private:
    Vector2 Direction() const;

    std::array<bool, 4> keys_{};
    Vector2 stick_{0};
    bool down_ = false;
    Vector2 position_{0};
};

}  // namespace platform
