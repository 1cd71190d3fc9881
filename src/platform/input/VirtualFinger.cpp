/*
 * Turns held keys and a stick position into one finger's press, moves and release. SetKey and
 * SetStick only store state; Poll reads it through Direction and reports the change since the last
 * poll.
 */
#include "platform/input/VirtualFinger.h"

#include <glm/geometric.hpp>

#include <algorithm>

namespace platform {

namespace {
constexpr ContactId TheFinger{};
}  // namespace

void VirtualFinger::SetKey(Key key, bool held) { keys_[static_cast<size_t>(key)] = held; }

void VirtualFinger::SetStick(Vector2 position) {
    // Past the dead zone the tilt is stretched back to 0..1, so the finger starts moving slowly.
    float tilt = glm::length(position);
    // This also keeps a centred stick, with tilt 0, away from the division below.
    if (tilt <= StickDeadZone) {
        stick_ = Vector2(0);
        return;
    }
    // A tilt of 0.6 gives 0.5; a corner tilt of 1.41 counts as 1.
    float stretched = (std::min(tilt, 1.0f) - StickDeadZone) / (1 - StickDeadZone);
    stick_ = position / tilt * stretched;
}

Vector2 VirtualFinger::Direction() const {
    auto held = [this](Key key) { return keys_[static_cast<size_t>(key)] ? 1.0f : 0.0f; };
    Vector2 direction = Vector2(held(Key::Right) - held(Key::Left), held(Key::Down) - held(Key::Up)) + stick_;
    float length = glm::length(direction);
    // Right and down together have length 1.41 and are scaled to 1, so diagonals are no faster.
    // Opposite keys cancel.
    return length > 1 ? direction / length : direction;
}

void VirtualFinger::Poll(FingerFeed& feed, const InputFrame& frame) {
    Vector2 direction = Direction();
    if (direction == Vector2(0)) {
        if (down_) feed.Release(TheFinger);
        down_ = false;
        return;
    }
    if (!down_) {
        position_ = frame.screenSize * 0.5f;
        feed.Press(TheFinger, position_);
        down_ = true;
    }
    // The first poll presses at the centre and moves at once: 600 pixels per second over 0.02
    // seconds is 12 pixels.
    position_ += direction * speed * frame.unscaledDeltaTime;
    feed.Move(TheFinger, position_);
}

}  // namespace platform
