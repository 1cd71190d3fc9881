/*
 * Clamps the screen's size and safe area as they are set.
 */
#include "platform/app/Screen.h"

#include <algorithm>

namespace platform {

void Screen::SetSize(Vector2 pixels) {
    size_ = glm::max(pixels, Vector2(1));
    safeArea_ = {{0, 0}, size_};
}

void Screen::SetSafeArea(const PixelRect& area) {
    Vector2 min = glm::clamp(area.min, Vector2(0), size_);
    // With min as the lower bound, a reversed area becomes empty.
    safeArea_ = {min, glm::clamp(area.max, min, size_)};
}

}  // namespace platform
