// The screen's size and safe area.

#include "platform/app/Screen.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(Screen, TheSafeAreaStaysOnTheScreenAndANewSizeMakesAllOfItSafe) {
    Engine engine;
    Screen& screen = Screen::Current();
    EXPECT_EQ(screen.size(), Screen::DefaultSize);
    EXPECT_EQ(screen.safeArea(), (PixelRect{{0, 0}, Screen::DefaultSize}));

    screen.SetSize({1080, 1920});
    screen.SetSafeArea({{0, 90}, {1080, 1860}});  // a notch at the top, a bar at the bottom
    EXPECT_EQ(screen.safeArea(), (PixelRect{{0, 90}, {1080, 1860}}));
    screen.SetSafeArea({{-20, 1900}, {2000, 1800}});  // off the screen and upside down
    EXPECT_EQ(screen.safeArea(), (PixelRect{{0, 1900}, {1080, 1900}}));

    screen.SetSize({720, 1280});
    EXPECT_EQ(screen.safeArea(), (PixelRect{{0, 0}, {720, 1280}}));
}

}  // namespace
}  // namespace platform
