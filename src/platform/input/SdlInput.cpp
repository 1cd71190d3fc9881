/*
 * Sorts SDL events into three finger sources of the touch input: touches, the mouse, and a virtual
 * finger steered by the arrow keys and the left stick. Touch and mouse changes are queued until
 * their source is next polled, while keys and stick set the virtual finger's state. Positions
 * become screen pixels on the way. During a pause presses go to the menu alone, but releases also
 * go to the game, so that a finger held since before the pause can lift.
 */
#include "platform/input/SdlInput.h"

#include "platform/app/Screen.h"

#include "platform/input/QueuedFingers.h"
#include "platform/input/TouchInput.h"

#include <SDL.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace platform {

namespace {

// One fixed id is enough: the mouse has its own source, so it cannot be mixed up with a touch of
// the same numbers.
constexpr ContactId TheMouse{};

std::optional<VirtualFinger::Key> ArrowKey(SDL_Scancode key) {
    switch (key) {
    case SDL_SCANCODE_LEFT:
        return VirtualFinger::Key::Left;
    case SDL_SCANCODE_RIGHT:
        return VirtualFinger::Key::Right;
    case SDL_SCANCODE_UP:
        return VirtualFinger::Key::Up;
    case SDL_SCANCODE_DOWN:
        return VirtualFinger::Key::Down;
    default:
        return std::nullopt;
    }
}

// The axis runs from -32768 to 32767, so the lowest value divided by 32767 falls just below -1 and
// is raised to it.
float StickAxis(Sint16 value) { return std::max(-1.0f, static_cast<float>(value) / SDL_JOYSTICK_AXIS_MAX); }

}  // namespace

// The touch input takes the three sources and only references are kept here, so these must not be
// used once the sources are gone.
struct SdlInput::Devices {
    const Screen& screen;
    QueuedFingers& touches;
    QueuedFingers& mouse;
    VirtualFinger& virtualFinger;
    // Stays 1 until the window's size in points is known.
    Vector2 pixelsPerPoint{1};
    bool mouseDown = false;
    Vector2 stick{0};
    std::vector<SDL_GameController*> controllers;

    Devices(TouchInput& input, const Screen& screenOfGame)
        : screen(screenOfGame),
          touches(input.AddSource(std::make_unique<QueuedFingers>())),
          mouse(input.AddSource(std::make_unique<QueuedFingers>())),
          virtualFinger(input.AddSource(std::make_unique<VirtualFinger>())) {}

    ~Devices() {
        // The application may have shut SDL down already, which closed the controllers with it.
        if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return;
        for (SDL_GameController* controller : controllers) SDL_GameControllerClose(controller);
    }

    void Touch(const SDL_TouchFingerEvent& event) {
        // SDL can report the mouse as a touch too; taking both would make two fingers of one
        // press.
        if (event.touchId == SDL_MOUSE_TOUCHID) return;
        ContactId contact{event.touchId, event.fingerId};
        Vector2 position = TouchPosition(event);
        if (event.type == SDL_FINGERDOWN)
            touches.Press(contact, position);
        else if (event.type == SDL_FINGERMOTION)
            touches.Move(contact, position);
        else
            touches.Release(contact);
    }

    // SDL gives a touch as fractions of the window: (0.5, 0.25) on a screen of 1080 by 1920 is
    // pixel (540, 480).
    Vector2 TouchPosition(const SDL_TouchFingerEvent& event) const { return Vector2(event.x, event.y) * screen.size(); }

    Vector2 MousePosition(Sint32 x, Sint32 y) const {
        return Vector2(static_cast<float>(x), static_cast<float>(y)) * pixelsPerPoint;
    }

    void MouseButton(const SDL_MouseButtonEvent& event) {
        if (event.which == SDL_TOUCH_MOUSEID || event.button != SDL_BUTTON_LEFT) return;
        bool pressed = event.type == SDL_MOUSEBUTTONDOWN;
        // A state that is already known is dropped. This also covers a release whose press went to
        // the menu during a pause.
        if (pressed == mouseDown) return;
        mouseDown = pressed;
        if (pressed)
            mouse.Press(TheMouse, MousePosition(event.x, event.y));
        else
            mouse.Release(TheMouse);
    }

    void MouseMotion(const SDL_MouseMotionEvent& event) {
        // Without the button held there is no contact to move.
        if (event.which == SDL_TOUCH_MOUSEID || !mouseDown) return;
        mouse.Move(TheMouse, MousePosition(event.x, event.y));
    }

    void Key(const SDL_KeyboardEvent& event) {
        std::optional<VirtualFinger::Key> arrow = ArrowKey(event.keysym.scancode);
        if (arrow) virtualFinger.SetKey(*arrow, event.type == SDL_KEYDOWN);
    }

    void Axis(const SDL_ControllerAxisEvent& event) {
        if (event.axis == SDL_CONTROLLER_AXIS_LEFTX)
            stick.x = StickAxis(event.value);
        else if (event.axis == SDL_CONTROLLER_AXIS_LEFTY)
            stick.y = StickAxis(event.value);
        else
            return;
        // An event carries one axis, so the other is remembered in `stick` and both are sent
        // together.
        virtualFinger.SetStick(stick);
    }

    void ControllerAdded(int deviceIndex) {
        if (SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex))
            controllers.push_back(controller);
    }

    // SDL names a controller by device index when it is added but by instance id when it is
    // removed, hence the lookup.
    void ControllerRemoved(SDL_JoystickID instance) {
        SDL_GameController* controller = SDL_GameControllerFromInstanceID(instance);
        auto it = std::find(controllers.begin(), controllers.end(), controller);
        // A controller that was not opened here is not in the list. Null is not either, since only
        // successful opens are added.
        if (it == controllers.end()) return;
        SDL_GameControllerClose(controller);
        controllers.erase(it);
        // A stick unplugged while tilted sends no way back to the centre.
        stick = Vector2(0);
        virtualFinger.SetStick(stick);
    }
};

SdlInput::SdlInput(TouchInput& touch, const Screen& screen) : devices_(std::make_unique<Devices>(touch, screen)) {}

SdlInput::~SdlInput() = default;

void SdlInput::SetWindowPoints(Vector2 points) {
    // A size of zero would divide by zero, so the last scale stays. A screen 1080 pixels wide in a
    // window of 540 points gives 2 pixels per point.
    if (points.x > 0 && points.y > 0) devices_->pixelsPerPoint = devices_->screen.size() / points;
}

void SdlInput::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        devices_->Touch(event.tfinger);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        devices_->MouseButton(event.button);
        break;
    case SDL_MOUSEMOTION:
        devices_->MouseMotion(event.motion);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        devices_->Key(event.key);
        break;
    case SDL_CONTROLLERAXISMOTION:
        devices_->Axis(event.caxis);
        break;
    case SDL_CONTROLLERDEVICEADDED:
        devices_->ControllerAdded(event.cdevice.which);
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        devices_->ControllerRemoved(event.cdevice.which);
        break;
    default:
        break;
    }
}

void SdlInput::HandleEventWhilePaused(const SDL_Event& event, const MenuPointer& menu) {
    // The mouse is the menu's pointer -1, touches count down from -2 (by their finger number's low bits, so
    // that the count cannot overflow).
    constexpr int64_t MousePointer = -1;
    // Keeps the low 62 bits, which are never negative: finger 0 becomes pointer -2 and finger 5
    // becomes -7, so no touch can take the mouse's -1.
    constexpr int64_t FingerBits = (int64_t{1} << 62) - 1;
    switch (event.type) {
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
        if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
        menu(-2 - (event.tfinger.fingerId & FingerBits), devices_->TouchPosition(event.tfinger),
             event.type == SDL_FINGERDOWN);
        // If the game never saw this contact go down, the feed ignores the release.
        if (event.type == SDL_FINGERUP) devices_->Touch(event.tfinger);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
        menu(MousePointer, devices_->MousePosition(event.button.x, event.button.y),
             event.type == SDL_MOUSEBUTTONDOWN);
        if (event.type == SDL_MOUSEBUTTONUP) devices_->MouseButton(event.button);
        break;
    case SDL_FINGERMOTION:
    // Motion reaches neither the menu nor the game during a pause.
    case SDL_MOUSEMOTION:
        break;
    default:
        // Keys, sticks and controllers are still followed, so that a key let go during the pause
        // does not count as held after it.
        HandleEvent(event);
        break;
    }
}

VirtualFinger& SdlInput::virtualFinger() { return devices_->virtualFinger; }

}  // namespace platform
