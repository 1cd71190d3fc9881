// SDL events as the window loop hands them on, built here; no display is needed.

#include "FingerLog.h"

#include "platform/app/Engine.h"
#include "platform/app/Screen.h"
#include "platform/input/SdlInput.h"
#include "platform/input/TouchInput.h"

// The test target is not given SDL's include folder; this form needs none.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

using input_test::FingerLog;
using Lines = std::vector<std::string>;

constexpr float Frame = 1.0f / 60;

// SDL_Event is a union, zeroed here before the touch fields are filled in. Touch positions are
// fractions of the window from 0 to 1, so on the 1080x1920 screen of these tests x 0.5 becomes 540
// and y 0.25 becomes 480.
SDL_Event TouchEvent(Uint32 type, SDL_TouchID device, SDL_FingerID finger, float x, float y) {
    SDL_Event event{};
    event.type = type;
    event.tfinger.type = type;
    event.tfinger.touchId = device;
    event.tfinger.fingerId = finger;
    event.tfinger.x = x;
    event.tfinger.y = y;
    return event;
}

// Mouse positions are in window points, so the tests expect them doubled: (100,200) becomes
// (200,400). The which field tells a real mouse from the one SDL makes up from touches.
SDL_Event MouseButtonEvent(Uint32 type, Uint32 mouse, Uint8 button, Sint32 x, Sint32 y) {
    SDL_Event event{};
    event.type = type;
    event.button.type = type;
    event.button.which = mouse;
    event.button.button = button;
    event.button.x = x;
    event.button.y = y;
    return event;
}

SDL_Event MouseMotionEvent(Uint32 mouse, Sint32 x, Sint32 y) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.type = SDL_MOUSEMOTION;
    event.motion.which = mouse;
    event.motion.x = x;
    event.motion.y = y;
    return event;
}

// Only the scancode is filled in, which names the key by its place on the keyboard; the repeat
// field stays 0, as for a first press.
SDL_Event KeyEvent(Uint32 type, SDL_Scancode key) {
    SDL_Event event{};
    event.type = type;
    event.key.type = type;
    event.key.keysym.scancode = key;
    return event;
}

// The value spans the Sint16 range, -32768 to 32767, with 0 for a centred stick.
SDL_Event StickEvent(SDL_GameControllerAxis axis, Sint16 value) {
    SDL_Event event{};
    event.type = SDL_CONTROLLERAXISMOTION;
    event.caxis.type = SDL_CONTROLLERAXISMOTION;
    event.caxis.axis = static_cast<Uint8>(axis);
    event.caxis.value = value;
    return event;
}

// A window of 540x960 points drawn at twice as many pixels, as on a high-density screen.
class SdlFingers : public ::testing::Test {
protected:
    // Both sizes have to be set before an event comes in, as mouse positions are scaled by their
    // ratio, 1080/540 = 2.
    SdlFingers() {
        engine.service<Screen>().SetSize(Vector2(1080, 1920));
        sdl.SetWindowPoints(Vector2(540, 960));
        log.Listen(input, "A");
    }

    // The order of the members matters: the input is a service of the engine, and the SDL adapter
    // is built from the input and the engine's screen, so the engine has to come first.
    Engine engine;
    TouchInput& input = engine.service<TouchInput>();
    SdlInput sdl{input, engine.service<Screen>()};
    FingerLog log;
};

// The touch moves from 0.5 to 0.55 of 1080 pixels, 540 to 594, hence the movement of 54. The
// made-up mouse events name the same spot in points, (270,240) and (297,240), and would appear as
// a second finger if they were let through.
TEST_F(SdlFingers, ATouchIsOneFingerInScreenPixelsAndTheMouseEventsMadeUpFromItAreIgnored) {
    sdl.HandleEvent(TouchEvent(SDL_FINGERDOWN, 3, 11, 0.5f, 0.25f));
    sdl.HandleEvent(MouseButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_TOUCH_MOUSEID, SDL_BUTTON_LEFT, 270, 240));
    engine.RunFrame(Frame);
    sdl.HandleEvent(TouchEvent(SDL_FINGERMOTION, 3, 11, 0.55f, 0.25f));
    sdl.HandleEvent(MouseMotionEvent(SDL_TOUCH_MOUSEID, 297, 240));
    engine.RunFrame(Frame);
    sdl.HandleEvent(TouchEvent(SDL_FINGERUP, 3, 11, 0.55f, 0.25f));
    sdl.HandleEvent(MouseButtonEvent(SDL_MOUSEBUTTONUP, SDL_TOUCH_MOUSEID, SDL_BUTTON_LEFT, 297, 240));
    engine.RunFrame(Frame);
    engine.RunFrame(Frame);
    EXPECT_EQ((Lines{"1 A down #0 (540,480) (0,0)", "1 A update #0 (540,480) (0,0)",
                     "2 A update #0 (594,480) (54,0)", "3 A update #0 (594,480) (0,0)",
                     "3 A up #0 (594,480) (0,0)"}),
              log.lines);
}

// The reverse case: the touch copies a real mouse press. Both are at the centre, (540,960) in
// pixels, so only the number of fingers in the log tells whether the copy was dropped.
TEST_F(SdlFingers, TouchesMadeUpFromTheMouseAreIgnored) {
    sdl.HandleEvent(TouchEvent(SDL_FINGERDOWN, SDL_MOUSE_TOUCHID, 0, 0.5f, 0.5f));
    sdl.HandleEvent(MouseButtonEvent(SDL_MOUSEBUTTONDOWN, 0, SDL_BUTTON_LEFT, 270, 480));
    engine.RunFrame(Frame);
    EXPECT_EQ((Lines{"1 A down #0 (540,960) (0,0)", "1 A update #0 (540,960) (0,0)"}), log.lines);
}

// Frame 1 logs nothing, because no button is down. The two motions before frame 3 merge into one
// update, from (200,400) to (220,390).
TEST_F(SdlFingers, TheLeftMouseButtonIsOneFingerMeasuredInPixels) {
    sdl.HandleEvent(MouseMotionEvent(0, 90, 200));  // moving without a button is no finger
    engine.RunFrame(Frame);
    sdl.HandleEvent(MouseButtonEvent(SDL_MOUSEBUTTONDOWN, 0, SDL_BUTTON_LEFT, 100, 200));
    sdl.HandleEvent(MouseButtonEvent(SDL_MOUSEBUTTONDOWN, 0, SDL_BUTTON_RIGHT, 100, 200));
    engine.RunFrame(Frame);
    sdl.HandleEvent(MouseMotionEvent(0, 105, 200));
    sdl.HandleEvent(MouseMotionEvent(0, 110, 195));
    engine.RunFrame(Frame);
    // Releasing the right button must not lift the finger the left one holds: frame 4 still has an
    // update and no up.
    sdl.HandleEvent(MouseButtonEvent(SDL_MOUSEBUTTONUP, 0, SDL_BUTTON_RIGHT, 110, 195));
    engine.RunFrame(Frame);
    sdl.HandleEvent(MouseButtonEvent(SDL_MOUSEBUTTONUP, 0, SDL_BUTTON_LEFT, 110, 195));
    engine.RunFrame(Frame);
    EXPECT_EQ((Lines{"2 A down #0 (200,400) (0,0)", "2 A update #0 (200,400) (0,0)",
                     "3 A update #0 (220,390) (20,-10)", "4 A update #0 (220,390) (0,0)",
                     "5 A update #0 (220,390) (0,0)", "5 A up #0 (220,390) (0,0)"}),
              log.lines);
}

// Touches and the mouse share one set of indices, given out in order of arrival. All three downs
// are sent before the first update of the frame.
TEST_F(SdlFingers, TwoTouchesAndTheMouseAreThreeFingers) {
    sdl.HandleEvent(TouchEvent(SDL_FINGERDOWN, 3, 11, 0.25f, 0.25f));
    sdl.HandleEvent(TouchEvent(SDL_FINGERDOWN, 3, 12, 0.75f, 0.75f));
    sdl.HandleEvent(MouseButtonEvent(SDL_MOUSEBUTTONDOWN, 0, SDL_BUTTON_LEFT, 10, 10));
    engine.RunFrame(Frame);
    EXPECT_EQ((Lines{"1 A down #0 (270,480) (0,0)", "1 A down #1 (810,1440) (0,0)",
                     "1 A down #2 (20,20) (0,0)", "1 A update #0 (270,480) (0,0)",
                     "1 A update #1 (810,1440) (0,0)", "1 A update #2 (20,20) (0,0)"}),
              log.lines);
}

// The virtual finger moves 10 pixels a frame at 600 pixels per second.
TEST_F(SdlFingers, AnArrowKeyHeldDownIsAFingerMovingFromTheCentreAtItsSpeed) {
    // The finger touches down at the centre, (540,960), and moves within the same frame, so the
    // first update already shows 550.
    sdl.virtualFinger().speed = 600;
    sdl.HandleEvent(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_RIGHT));
    engine.RunFrame(Frame);
    engine.RunFrame(Frame);
    // Right is released and left pressed with no frame between them, so the finger stays down and
    // turns back from 560 to 550 instead of lifting.
    sdl.HandleEvent(KeyEvent(SDL_KEYUP, SDL_SCANCODE_RIGHT));
    sdl.HandleEvent(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_LEFT));
    engine.RunFrame(Frame);
    sdl.HandleEvent(KeyEvent(SDL_KEYUP, SDL_SCANCODE_LEFT));
    engine.RunFrame(Frame);
    EXPECT_EQ((Lines{"1 A down #0 (540,960) (0,0)", "1 A update #0 (550,960) (10,0)",
                     "2 A update #0 (560,960) (10,0)", "3 A update #0 (550,960) (-10,0)",
                     "4 A update #0 (550,960) (0,0)", "4 A up #0 (550,960) (0,0)"}),
              log.lines);
}

// The tilt is counted from the edge of the dead zone. With half speed at 0.6 of the throw, that
// edge is at 0.2: (0.6 - 0.2) / (1 - 0.2) = 0.5, which is 5 of the 10 pixels a frame. The value
// 4000 is about 0.12 of the throw and starts no finger, so the down comes only in frame 2.
TEST_F(SdlFingers, AStickPastItsDeadZoneMovesTheFingerAsFarAsItIsTilted) {
    sdl.virtualFinger().speed = 600;
    sdl.HandleEvent(StickEvent(SDL_CONTROLLER_AXIS_LEFTX, 4000));  // inside the dead zone
    engine.RunFrame(Frame);
    // 0.6 of the throw is half way from the dead zone to the end.
    sdl.HandleEvent(StickEvent(SDL_CONTROLLER_AXIS_LEFTX, static_cast<Sint16>(0.6 * SDL_JOYSTICK_AXIS_MAX)));
    engine.RunFrame(Frame);
    // Full tilt the other way moves the finger 10 pixels back, from 545 to 535, without lifting
    // it.
    sdl.HandleEvent(StickEvent(SDL_CONTROLLER_AXIS_LEFTX, SDL_JOYSTICK_AXIS_MIN));
    sdl.HandleEvent(
        StickEvent(SDL_CONTROLLER_AXIS_RIGHTY, SDL_JOYSTICK_AXIS_MAX));  // the other stick steers nothing
    engine.RunFrame(Frame);
    // A centred stick ends the finger like a released key: one last update without movement, then
    // the up.
    sdl.HandleEvent(StickEvent(SDL_CONTROLLER_AXIS_LEFTX, 0));
    engine.RunFrame(Frame);
    // This has to be an ASSERT, because the check below reads the second logged finger and needs
    // it to exist.
    ASSERT_EQ((Lines{"2 A down #0 (540,960) (0,0)", "2 A update #0 (545,960) (5,0)",
                     "3 A update #0 (535,960) (-10,0)", "4 A update #0 (535,960) (0,0)",
                     "4 A up #0 (535,960) (0,0)"}),
              log.lines);
    // The cast cuts 19660.2 down to 19660, so the movement is a hair under 5 pixels; the tolerance
    // covers that.
    EXPECT_NEAR(log.fingers[1].screenDelta.x, 5.0f, 1e-3f);
}

}  // namespace
}  // namespace platform
