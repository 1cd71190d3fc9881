#pragma once
// A rectangle of a texture drawn as one image, with the point it is placed and turned by.

#include "platform/assets/Asset.h"
#include "platform/assets/Texture.h"
#include "platform/math/Math.h"
#include "platform/scene/Ref.h"

#include <string>

namespace platform {

// A rectangle in whole pixels of a texture: x columns from the left, y rows from the top.
struct RectInt {
    int x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const RectInt&, const RectInt&) = default;
};

class Sprite : public Asset {
public:
    static constexpr float DefaultPixelsPerUnit = 100;

    // `pivot` is normalised in the rectangle: (0, 0) its bottom-left corner, (1, 1) its top-right.
    Sprite(std::string name, Ref<Texture> texture, RectInt rect, Vector2 pivot,
           float pixelsPerUnit = DefaultPixelsPerUnit);

    const Ref<Texture>& texture() const { return texture_; }
    const RectInt& rect() const { return rect_; }
    Vector2 pivot() const { return pivot_; }
    // The size the sprite is drawn at when nothing scales it: its rectangle's size in pixels.
    Vector2 nativeSize() const { return {static_cast<float>(rect_.width), static_cast<float>(rect_.height)}; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }

private:
    Ref<Texture> texture_;
    RectInt rect_;
    Vector2 pivot_;
    float pixelsPerUnit_;
};

}  // namespace platform
