/*
 * Maps a carrier's status to animator settings, traces status changes, and finds the model's root
 * by cutting the model name out of the carrier's own name.
 */
#include "runners/Carrier.h"

#include "core/TransformExtensions.h"
#include "platform/app/Trace.h"

namespace game {

// IDLE, RUN and DEAD leave the root-motion switch as the previous status set it, so after VICTORY
// it stays on until a JUMP turns it off.
void PlayStatusAnimation(platform::Animator& animator, std::string_view parameter, CharactorStatus status) {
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
    animator.SetInteger(parameter, state);
}

void TraceStatusChange(const platform::GameObject& carrier, CharactorStatus from, CharactorStatus to) {
    platform::Trace::Event("runner",
                           {{"name", carrier.name()}, {"from", platform::EnumName(from)}, {"to", platform::EnumName(to)}});
}

platform::Transform& FindModelRoot(const platform::GameObject& carrier) {
    const std::string& name = carrier.name();
    size_t first = name.find('_');
    if (first == std::string::npos)
        throw platform::MissingReference("'" + name + "' has no '_' in its name to find its model by");
    size_t second = name.find('_', first + 1);
    // In "Player_Doctor_2" the underscores are at 6 and 13, so 6 characters from 7 give "Doctor".
    // Without a second underscore the rest of the name is taken.
    std::string model = name.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    platform::Transform* root = TransformExtensions::GetChildByName(carrier.transform(), model + " Root");
    if (!root) throw platform::MissingReference("'" + name + "' has no '" + model + " Root'");
    return *root;
}

}  // namespace game
