/*
 * Merges the bones of all the clips into one list without repeats and gives each state a table
 * from its clip's curves to places in that list. A player can then look the bones up once and
 * reach them by index in every state.
 */
#include "platform/anim/AnimatorController.h"

#include <algorithm>

namespace platform {

AnimatorController::AnimatorController(std::vector<Parameter> parameters, size_t stateParameter,
                                       std::vector<State> states, bool ikPass)
    : parameters_(std::move(parameters)), stateParameter_(stateParameter), states_(std::move(states)),
      ikPass_(ikPass) {
    for (State& state : states_) {
        state.boneSlots.clear();
        for (const BoneCurves& curves : state.clip->bones()) {
            auto it = std::find(bones_.begin(), bones_.end(), curves.bone);
            // The slot is taken before the push: with two bones listed, a new third one gets slot
            // 2.
            state.boneSlots.push_back(static_cast<size_t>(it - bones_.begin()));
            if (it == bones_.end()) bones_.push_back(curves.bone);
        }
    }
}

int AnimatorController::FindParameter(const std::vector<Parameter>& parameters, std::string_view name) {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

const AnimatorController::State* AnimatorController::StateFor(int value) const {
    for (const State& state : states_)
        if (state.value == value) return &state;
    return nullptr;
}

}  // namespace platform
