/*
 * Translates a carrier's status into the animator's own numbering and writes status changes to the
 * trace. The two numberings differ, so a status must not be cast straight to the parameter: DEAD
 * is 4 in the enum but 5 for the animator.
 */
#include "runners/StatusAnimation.h"

#include "platform/app/Trace.h"
#include "platform/scene/GameObject.h"

namespace game {

void PlayStatusAnimation(platform::Animator& animator, CharactorStatus status) {
    int state = 0;
    switch (status) {
    case CharactorStatus::NONE: return;
    case CharactorStatus::IDLE: state = 0; break;
    case CharactorStatus::RUN: state = 1; break;
    case CharactorStatus::JUMP:
        // IDLE, RUN and DEAD do not touch this switch, so it stays off when a jump is followed by
        // a run.
        animator.applyRootMotion = false;
        state = 2;
        break;
    case CharactorStatus::DEAD: state = 5; break;
    case CharactorStatus::VICTORY:
        animator.applyRootMotion = true;
        state = 3;
        break;
    case CharactorStatus::VICTORY1:
        animator.applyRootMotion = true;
        state = 4;
        break;
    }
    animator.SetInteger(StateParameter, state);
}

void TraceStatusChange(const platform::GameObject& carrier, CharactorStatus from, CharactorStatus to) {
    platform::Trace::Event("runner",
                           {{"name", carrier.name()}, {"from", platform::EnumName(from)}, {"to", platform::EnumName(to)}});
}

}  // namespace game
