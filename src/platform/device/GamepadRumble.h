#pragma once
// Haptic pulses on the desktop: a rumble of the first connected game controller, or nothing when there is
// none. The controller subsystem is started on the first pulse, not before, so runs that never vibrate never
// touch input devices.

#include <cstdint>
#include <memory>

namespace platform {

struct RumblePulse {
    uint16_t lowFrequency = 0;  // motor intensities, 0 to 65535
    uint16_t highFrequency = 0;
    uint32_t milliseconds = 0;  // 0: no pulse
    friend bool operator==(const RumblePulse&, const RumblePulse&) = default;
};

// The pulse for a strength as the vibration plug-in receives it (5 for a contact, 10 at a finish bed): the
// strength is clamped to 0..10, both motors run at strength / 10 of full power for 40 ms + 8 ms per step,
// and a strength of 0 or less is no pulse.
RumblePulse RumblePulseFor(int64_t strength);

class GamepadRumble {
public:
    GamepadRumble();
    ~GamepadRumble();
    GamepadRumble(const GamepadRumble&) = delete;
    GamepadRumble& operator=(const GamepadRumble&) = delete;

    void Play(int64_t strength);

    // Whether the controller subsystem has been started (it failed to start if a warning said so).
    bool started() const { return controllers_ != nullptr; }

private:
    struct Controllers;
    std::unique_ptr<Controllers> controllers_;
    bool startFailed_ = false;

    bool Start();
};

}  // namespace platform
