#pragma once
// How a runner or a rear bearer shows a status: the value of the animation parameter "state" and the
// root-motion switch.

#include "platform/anim/Animator.h"
#include "runners/CharactorStatus.h"

#include <string_view>

namespace game {

// The animation parameter that selects a carrier's animation.
inline constexpr std::string_view StateParameter = "state";

// Sets the root-motion switch where the status asks for one (off for JUMP, on for VICTORY and VICTORY1),
// then "state": IDLE 0, RUN 1, JUMP 2, VICTORY 3, VICTORY1 4, DEAD 5. NONE writes nothing.
void PlayStatusAnimation(platform::Animator& animator, CharactorStatus status);

// Writes the `runner` line of the trace for a carrier's status change.
void TraceStatusChange(const platform::GameObject& carrier, CharactorStatus from, CharactorStatus to);

}  // namespace game
