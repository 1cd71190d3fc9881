/*
 * Holds the letters as lists of line segments and tests points against them. TextLine keeps the
 * text, its origin and its scale; Covers finds the letter cell under a point, scales that letter's
 * strokes and its neighbours' to pixels and asks InCapsule about each. The thickness comes from
 * the caller's radius, so one line can be tested at several thicknesses, for example for an
 * outline and its fill.
 */
#include "StrokeFont.h"

#include <cmath>
#include <span>

namespace art {

namespace {

constexpr float LetterWidth = 4;
// 5.5 units from one letter's left to the next one's, a gap of 1.5. The radius of the strokes eats
// into that gap from both sides.
constexpr float Advance = LetterWidth + 1.5f;

struct Stroke {
    Point a, b;
};

// Strokes in letter units: x from 0 to 4, y from 0 at the top to 6 at the bottom.
constexpr Stroke C[] = {{{4, 0}, {1, 0}}, {{1, 0}, {0, 1}}, {{0, 1}, {0, 5}}, {{0, 5}, {1, 6}}, {{1, 6}, {4, 6}}};
constexpr Stroke D[] = {{{0, 0}, {0, 6}},       {{0, 0}, {2.5f, 0}},    {{2.5f, 0}, {4, 1.5f}},
                        {{4, 1.5f}, {4, 4.5f}}, {{4, 4.5f}, {2.5f, 6}}, {{2.5f, 6}, {0, 6}}};
constexpr Stroke E[] = {{{0, 0}, {0, 6}}, {{0, 0}, {4, 0}}, {{0, 3}, {3, 3}}, {{0, 6}, {4, 6}}};
constexpr Stroke I[] = {{{1, 0}, {3, 0}}, {{2, 0}, {2, 6}}, {{1, 6}, {3, 6}}};
constexpr Stroke L[] = {{{0, 0}, {0, 6}}, {{0, 6}, {4, 6}}};
constexpr Stroke M[] = {{{0, 6}, {0, 0}}, {{0, 0}, {2, 3}}, {{2, 3}, {4, 0}}, {{4, 0}, {4, 6}}};
constexpr Stroke N[] = {{{0, 6}, {0, 0}}, {{0, 0}, {4, 6}}, {{4, 6}, {4, 0}}};
constexpr Stroke O[] = {{{1, 0}, {3, 0}}, {{3, 0}, {4, 1}}, {{4, 1}, {4, 5}}, {{4, 5}, {3, 6}},
                        {{3, 6}, {1, 6}}, {{1, 6}, {0, 5}}, {{0, 5}, {0, 1}}, {{0, 1}, {1, 0}}};
constexpr Stroke P[] = {{{0, 6}, {0, 0}}, {{0, 0}, {3, 0}}, {{3, 0}, {4, 1}},
                        {{4, 1}, {4, 2}}, {{4, 2}, {3, 3}}, {{3, 3}, {0, 3}}};
constexpr Stroke R[] = {{{0, 6}, {0, 0}}, {{0, 0}, {3, 0}}, {{3, 0}, {4, 1}}, {{4, 1}, {4, 2}},
                        {{4, 2}, {3, 3}}, {{3, 3}, {0, 3}}, {{2, 3}, {4, 6}}};
constexpr Stroke S[] = {{{4, 0}, {1, 0}}, {{1, 0}, {0, 1}}, {{0, 1}, {0, 2}}, {{0, 2}, {1, 3}}, {{1, 3}, {3, 3}},
                        {{3, 3}, {4, 4}}, {{4, 4}, {4, 5}}, {{4, 5}, {3, 6}}, {{3, 6}, {0, 6}}};
constexpr Stroke T[] = {{{0, 0}, {4, 0}}, {{2, 0}, {2, 6}}};
constexpr Stroke U[] = {{{0, 0}, {0, 5}}, {{0, 5}, {1, 6}}, {{1, 6}, {3, 6}}, {{3, 6}, {4, 5}}, {{4, 5}, {4, 0}}};
constexpr Stroke V[] = {{{0, 0}, {2, 6}}, {{2, 6}, {4, 0}}};
constexpr Stroke W[] = {{{0, 0}, {1, 6}}, {{1, 6}, {2, 2.5f}}, {{2, 2.5f}, {3, 6}}, {{3, 6}, {4, 0}}};
constexpr Stroke X[] = {{{0, 0}, {4, 6}}, {{4, 0}, {0, 6}}};
constexpr Stroke Y[] = {{{0, 0}, {2, 3}}, {{4, 0}, {2, 3}}, {{2, 3}, {2, 6}}};

// The letters the titles and labels use; any other character is a blank.
std::span<const Stroke> Glyph(char c) {
    // The spans point at the constant arrays above, which live as long as the program, so they
    // stay valid after the return.
    switch (c) {
    case 'C':
        return C;
    case 'D':
        return D;
    case 'E':
        return E;
    case 'I':
        return I;
    case 'L':
        return L;
    case 'M':
        return M;
    case 'N':
        return N;
    case 'O':
        return O;
    case 'P':
        return P;
    case 'R':
        return R;
    case 'S':
        return S;
    case 'T':
        return T;
    case 'U':
        return U;
    case 'V':
        return V;
    case 'W':
        return W;
    case 'X':
        return X;
    case 'Y':
        return Y;
    // No strokes, but the character still takes a full advance, which is how a space works.
    default:
        return {};
    }
}

}  // namespace

// The text is copied, so the caller's string may go away.
TextLine::TextLine(std::string_view text, Point origin, float unit) : text_(text), origin_(origin), unit_(unit) {}

float TextLine::WidthOf(std::string_view text, float unit) {
    // No gap follows the last letter: LEVEL at unit 12 is (4 * 5.5 + 4) * 12 = 312 pixels wide.
    // Empty text is handled first because size() - 1 would wrap around. The thickness of the
    // strokes is not included.
    return text.empty() ? 0 : (static_cast<float>(text.size() - 1) * Advance + LetterWidth) * unit;
}

float TextLine::width() const { return WidthOf(text_, unit_); }

bool TextLine::Covers(Point p, float radius) const {
    // Only the letter under the point and its neighbours can reach it.
    auto under = static_cast<long>(std::floor((p.x - origin_.x) / (Advance * unit_)));
    // A letter two places away is at least 5.5 units from the point, so looking at three is enough
    // while the radius stays below 5.5 * unit.
    for (long i = under - 1; i <= under + 1; ++i) {
        // Points left or right of the text give indices outside it; under is signed so that it can
        // be negative.
        if (i < 0 || i >= static_cast<long>(text_.size())) continue;
        float left = origin_.x + static_cast<float>(i) * Advance * unit_;
        for (const Stroke& stroke : Glyph(text_[static_cast<size_t>(i)])) {
            Point a{left + stroke.a.x * unit_, origin_.y + stroke.a.y * unit_};
            Point b{left + stroke.b.x * unit_, origin_.y + stroke.b.y * unit_};
            if (InCapsule(p, a, b, radius)) return true;
        }
    }
    return false;
}

}  // namespace art
