#pragma once
// The overlay's endless animations: the guide's finger swiping left and right, and the slow pulse of a title
// or a button. Each is a looping sequence that the caller owns.

#include "platform/scene/Transform.h"
#include "platform/tween/Tween.h"

#include <memory>

namespace game {

// Two swipes from where the finger stands to x = -92 and x = 92 at y = 23 of its parent, with a short rest
// before each move; 4.16 s a loop, every loop starting again from the finger's first place.
std::shared_ptr<platform::Sequence> FingerSweep(platform::Transform& finger);

// Grows to `peak` over `growSeconds`, rests 0.1 s, shrinks back to 1 over 1 s and rests 0.1 s, forever.
std::shared_ptr<platform::Sequence> Pulse(platform::Transform& target, float peak, float growSeconds);

// The title's pulse, 2.4 s a loop, and the buttons', 2.2 s a loop: a button grows for as long as it shrinks.
inline std::shared_ptr<platform::Sequence> TitlePulse(platform::Transform& title) { return Pulse(title, 1.2f, 1.2f); }
inline std::shared_ptr<platform::Sequence> ButtonPulse(platform::Transform& button) { return Pulse(button, 1.1f, 1); }

}  // namespace game
