// The settings: the gear button on the run's screen and the on and off switches of the panel it opens. The
// panel itself is the see-through "panel", its close button the bright "button". All of them fit the last
// shelf of the atlas, beside the level badge.

#include "InterfaceSprites.h"
#include "Palette.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>

namespace art {

namespace {

// A gear of eight rounded teeth around a hole, about `centre`.
bool InGear(Point p, Point centre, float radius, float grow) {
    const float dx = p.x - centre.x, dy = p.y - centre.y;
    const float distance = std::sqrt(dx * dx + dy * dy);
    const float turn = (std::atan2(dy, dx) / (2 * std::numbers::pi_v<float>)) * 8;
    const float wave = std::cos((turn - std::floor(turn)) * 2 * std::numbers::pi_v<float>);
    const float outline = radius * 0.78f + radius * 0.22f * std::clamp(wave * 2.2f, -1.0f, 1.0f);
    return distance < outline + grow && distance > radius * 0.34f - grow;
}

// A round navy button with a white gear on it.
SpriteArt GearButton() {
    constexpr float Size = 100, Middle = Size / 2;
    return {"gear_button", static_cast<int>(Size), static_cast<int>(Size), {0.5f, 0.5f}, [=](Point p) {
                return Layers()
                    .Paint(InCircle(p, {Middle, Middle}, Middle - 0.5f), Ink)
                    .Paint(InCircle(p, {Middle, Middle}, Middle - 5), p.y < Middle ? Navy.lit : Navy.face)
                    .Paint(InGear(p, {Middle, Middle}, 30, 3), Ink)
                    .Paint(InGear(p, {Middle, Middle}, 30, 0), White)
                    .colour();
            }};
}

// A switch: a pill in `tones` with its white knob at the right (on) or the left (off).
SpriteArt Switch(std::string name, Tones tones, bool on) {
    constexpr float W = 180, H = 96, R = H / 2;
    const Point knob{on ? W - R : R, R};
    return {std::move(name), static_cast<int>(W), static_cast<int>(H), {0.5f, 0.5f}, [=](Point p) {
                return Layers()
                    .Paint(InRoundedRect(p, {0, 0}, {W, H}, R), Ink)
                    .Paint(InRoundedRect(p, {6, 6}, {W - 6, H - 6}, R - 6), p.y < R ? tones.lit : tones.face)
                    .Paint(InCircle(p, knob, R - 10), Ink)
                    .Paint(InCircle(p, knob, R - 14), White)
                    .colour();
            }};
}

}  // namespace

std::vector<SpriteArt> SettingsSprites() {
    const Tones grey{Hex(0xB9BDD0), Hex(0x8F94AD), Hex(0x6B7089)};
    return {GearButton(), Switch("switch_on", Green, true), Switch("switch_off", grey, false)};
}

}  // namespace art
