#pragma once
// The screen the game draws to and fingers land on: its size in pixels, and its safe area, the part clear of
// notches and rounded corners. Pixels count from the top-left corner. 540 x 960, all of it safe, until a
// display or the command line says otherwise.

#include "platform/app/Engine.h"
#include "platform/math/Math.h"

namespace platform {

struct PixelRect {
    Vector2 min{0, 0};
    Vector2 max{0, 0};
    Vector2 size() const { return max - min; }
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

class Screen final : public EngineService {
public:
    static constexpr Vector2 DefaultSize{540, 960};

    explicit Screen(Engine&) {}

    // The screen of the running engine.
    static Screen& Current() { return Engine::Current().service<Screen>(); }

    Vector2 size() const { return size_; }
    // Sets the size; the whole of the new screen is safe until told otherwise.
    void SetSize(Vector2 pixels);

    const PixelRect& safeArea() const { return safeArea_; }
    // Kept inside the screen.
    void SetSafeArea(const PixelRect& area);

private:
    Vector2 size_ = DefaultSize;
    PixelRect safeArea_{{0, 0}, DefaultSize};
};

}  // namespace platform
