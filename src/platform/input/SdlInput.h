#pragma once
// The window loop's way into the touch input: every SDL event it polls goes through HandleEvent. Touch
// screens give one finger per touch, the left mouse button gives one finger, and the arrow keys and the left
// stick of a game controller steer one virtual finger. SDL's mouse events made up from touches are ignored,
// and so are touches made up from the mouse, so one contact is never two fingers.
//
// Made after the engine's touch input and gone before it. Sticks report only while SDL's game controller
// subsystem runs; controllers are opened as SDL announces them.

#include "platform/input/VirtualFinger.h"
#include "platform/math/Math.h"

#include <cstdint>
#include <functional>
#include <memory>

union SDL_Event;

namespace platform {

class Screen;
class TouchInput;

class SdlInput {
public:
    SdlInput(TouchInput& touch, const Screen& screen);
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // The window's size in points, as SDL's mouse events measure them, after the screen has taken its size in
    // pixels; at start and after every size change.
    void SetWindowPoints(Vector2 points);
    void HandleEvent(const SDL_Event& event);

    // While the game is paused: presses and releases of the mouse and of touches go to `menu` (the pointer
    // numbered below 0, the position in screen pixels), for the panel a paused game shows; the touch input,
    // which the game reads when it resumes, hears only the releases of contacts it still holds, so that a
    // finger lifted during the pause is lifted for the game too. Moves are dropped; keys and sticks go on as
    // usual.
    using MenuPointer = std::function<void(int64_t pointer, Vector2 screenPosition, bool down)>;
    void HandleEventWhilePaused(const SDL_Event& event, const MenuPointer& menu);

    VirtualFinger& virtualFinger();

private:
    struct Devices;
    std::unique_ptr<Devices> devices_;
};

}  // namespace platform
