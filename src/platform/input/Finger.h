#pragma once
// One finger on the screen, as the touch input reports it to its handlers. Screen positions are pixels from
// the top left corner, x to the right and y down.

#include "platform/math/Math.h"

namespace platform {

struct Finger {
    int index = 0;  // 0 for the first finger on the screen; a new finger takes the lowest free one
    Vector2 screenPosition{0};  // pixels
    Vector2 screenDelta{0};     // movement since the last frame in pixels; zero when it holds still
    float age = 0;              // seconds of real time since it touched down
};

}  // namespace platform
