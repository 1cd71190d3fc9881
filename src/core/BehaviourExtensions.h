#pragma once
// Delayed actions that belong to a behaviour component.

#include "platform/app/Routines.h"
#include "platform/scene/Behaviour.h"

#include <functional>

namespace game {

namespace BehaviourExtensions {

// Calls `onFinished` once, `seconds` of game time from now, through a routine hosted by `mono`. Nothing
// runs within this call, even for 0 seconds. The action dies with its host: it never runs when `mono`'s
// object is deactivated or destroyed first.
void Delay(platform::Behaviour& mono, float seconds, std::function<void()> onFinished);

// The routine that Delay starts: wait `seconds` of game time, then call `onFinished`.
platform::Routine DelayRoutine(float seconds, std::function<void()> onFinished);

}  // namespace BehaviourExtensions

}  // namespace game
