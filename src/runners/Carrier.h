#pragma once
// What the two carriers of a stretcher, the runner and its rear bearer, have in common: how they show a
// status (the animation parameter "state" and the root-motion switch), how a change is traced, and where
// their model hangs.

#include "platform/anim/Animator.h"
#include "platform/scene/GameObject.h"
#include "runners/CharactorStatus.h"

#include <string_view>

namespace game {

// The animation parameter that selects a carrier's animation, and its values that let the hands go free.
inline constexpr std::string_view StateParameter = "state";
inline constexpr bool HandsFreeState(int state) { return state == 3 || state == 4 || state == 5; }

// Sets the root-motion switch where the status asks for one (off for JUMP, on for VICTORY and VICTORY1),
// then the integer parameter `parameter` ("state"): IDLE 0, RUN 1, JUMP 2, VICTORY 3, VICTORY1 4, DEAD 5.
// NONE writes nothing.
void PlayStatusAnimation(platform::Animator& animator, std::string_view parameter, CharactorStatus status);

// Writes the `runner` line of the trace for a carrier's status change.
void TraceStatusChange(const platform::GameObject& carrier, CharactorStatus from, CharactorStatus to);

// The descendant the carrier's model hangs from, named after the second piece of the carrier's name:
// "Doctor Root" for "Player_Doctor". Throws platform::MissingReference when there is none.
platform::Transform& FindModelRoot(const platform::GameObject& carrier);

}  // namespace game
