#pragma once
// Plays the states of a controller on the bones of one animated object: enters a state, fading from the pose
// shown into the state's clip over the state's cross-fade time, moves the clip's time on and writes the pose
// into the bones' local positions and rotations. With root motion, the root bone's horizontal travel is kept
// out of the pose and handed back instead.

#include "platform/anim/AnimatorController.h"
#include "platform/anim/BoneMap.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

#include <string>
#include <vector>

namespace platform {

class PosePlayer {
public:
    // Takes the controller's bones from `bones` and stops the state played so far. Returns the names of the
    // bones that are not there.
    std::vector<std::string> Bind(const AnimatorController& controller, const BoneMap& bones);

    const AnimatorController::State* state() const { return state_; }
    // Seconds since the state was entered.
    float stateTime() const { return time_; }

    // Starts `state` from its beginning, fading into it from the pose shown when `fade` is set.
    void Enter(const AnimatorController::State& state, bool fade);
    // Moves time on by `deltaTime`, except in the frame a state was entered, and writes the pose. Returns the
    // root bone's travel in this step, horizontal in the space of its parent and turned into world space,
    // when `rootMotion`; zero otherwise.
    Vector3 Play(float deltaTime, bool rootMotion);
    // The bones were moved by something else meanwhile (the player was paused): the next fade starts from
    // where they are, not from the last pose written.
    void ForgetWrittenPose();

private:
    struct Slot {
        Ref<Transform> bone;
        // The last pose written, before anything else (the IK pass) moved the bone.
        Vector3 position{0, 0, 0};
        Quaternion rotation{1, 0, 0, 0};
        bool positionWritten = false;
        bool rotationWritten = false;
        // Where the fade into the current state starts.
        Vector3 fadeFromPosition{0, 0, 0};
        Quaternion fadeFromRotation{1, 0, 0, 0};
    };

    std::vector<Slot> slots_;
    const AnimatorController::State* state_ = nullptr;
    float time_ = 0;
    float fadeElapsed_ = 0;
    float fadeLength_ = 0;
    bool justEntered_ = false;
};

}  // namespace platform
