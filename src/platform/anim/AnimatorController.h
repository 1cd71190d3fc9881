#pragma once
// What an Animator plays: integer parameters with their defaults, and a state table that picks a clip by
// the value of one of them, the state parameter. A change of that value cross-fades from the pose shown into
// the new state's clip; a value without a state keeps the current one playing. With `ikPass` set the Animator
// runs the IK pass after the pose of every frame.
//
// Controller files are assets of kind "animator" (see AnimationAssetKinds.h). Their clips load with them
// and live as long as they do.

#include "platform/anim/AnimationClip.h"
#include "platform/assets/Asset.h"

#include <string>
#include <string_view>
#include <vector>

namespace platform {

class AnimatorController final : public Asset {
public:
    struct Parameter {
        std::string name;
        int defaultValue = 0;
    };
    struct State {
        int value = 0;
        const AnimationClip* clip = nullptr;  // one of the controller's own clips
        float crossFade = 0;                  // seconds taken to fade into this state
        // For each bone curve of the clip, its place in bones().
        std::vector<size_t> boneSlots;
    };

    AnimatorController(std::vector<Parameter> parameters, size_t stateParameter, std::vector<State> states,
                       bool ikPass);

    const std::vector<Parameter>& parameters() const { return parameters_; }
    // The place of the parameter named `name` in `parameters`, or -1.
    static int FindParameter(const std::vector<Parameter>& parameters, std::string_view name);
    int ParameterIndex(std::string_view name) const { return FindParameter(parameters_, name); }
    size_t stateParameter() const { return stateParameter_; }
    bool ikPass() const { return ikPass_; }

    // The state for a value of the state parameter, or null.
    const State* StateFor(int value) const;
    const std::vector<State>& states() const { return states_; }
    // Every bone that a clip of the controller moves, each once.
    const std::vector<std::string>& bones() const { return bones_; }

private:
    std::vector<Parameter> parameters_;
    size_t stateParameter_;
    std::vector<State> states_;
    bool ikPass_;
    std::vector<std::string> bones_;
};

}  // namespace platform
