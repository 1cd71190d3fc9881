#include "runners/StatusAnimation.h"

namespace game {

void PlayStatusAnimation(platform::Animator& animator, CharactorStatus status) {
    int state = 0;
    switch (status) {
    case CharactorStatus::NONE: return;
    case CharactorStatus::IDLE: state = 0; break;
    case CharactorStatus::RUN: state = 1; break;
    case CharactorStatus::JUMP:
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

}  // namespace game
