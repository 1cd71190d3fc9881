#pragma once
// Capital letters drawn as thick rounded strokes, for the titles on the interface sprites.

#include "Raster.h"

#include <string>
#include <string_view>

namespace art {

// One line of text, its top-left corner at `origin`. A letter is 4 units wide and 6 high; `unit` is in pixels.
class TextLine {
public:
    TextLine(std::string_view text, Point origin, float unit);

    // Whether `p` lies within `radius` of a stroke.
    bool Covers(Point p, float radius) const;
    float width() const;

    // The width in pixels of `text` set with `unit`, from the first letter's left to the last one's right.
    static float WidthOf(std::string_view text, float unit);

private:
    std::string text_;
    Point origin_;
    float unit_;
};

}  // namespace art
