/*
 * Blends the current state's clip into the bones through one slot for each bone of the controller.
 * Bind comes first, as it sizes the slots that a state's boneSlots index; Enter comes next, as
 * Play reads the clip of the state it sets. Play leaves the pose it wrote in the slots, and the
 * next Enter starts its fade from there.
 */
#include "platform/anim/PosePlayer.h"

#include <algorithm>

namespace platform {

std::vector<std::string> PosePlayer::Bind(const AnimatorController& controller, const BoneMap& bones) {
    std::vector<std::string> missing;
    slots_.assign(controller.bones().size(), Slot{});
    for (size_t i = 0; i < slots_.size(); ++i) {
        slots_[i].bone = bones.Find(controller.bones()[i]);
        if (!slots_[i].bone) missing.push_back(controller.bones()[i]);
    }
    state_ = nullptr;
    justEntered_ = false;
    return missing;
}

void PosePlayer::Enter(const AnimatorController::State& state, bool fade) {
    for (Slot& slot : slots_) {
        Transform* bone = slot.bone.get();
        if (!bone) continue;
        // Position and rotation are chosen apart, as a clip may have curves for only one of them;
        // the other is read from the bone.
        slot.fadeFromPosition = slot.positionWritten ? slot.position : bone->localPosition();
        slot.fadeFromRotation = slot.rotationWritten ? slot.rotation : bone->localRotation();
    }
    state_ = &state;
    time_ = 0;
    fadeElapsed_ = 0;
    fadeLength_ = fade ? state.crossFade : 0;
    justEntered_ = true;
}

void PosePlayer::ForgetWrittenPose() {
    for (Slot& slot : slots_) slot.positionWritten = slot.rotationWritten = false;
}

Vector3 PosePlayer::Play(float deltaTime, bool rootMotion) {
    float before = time_;
    if (justEntered_) {
        // The first Play after Enter shows the clip at time 0, and with a fade its weight is 0, so
        // the bones start exactly at the pose faded from.
        justEntered_ = false;
    } else {
        time_ += deltaTime;
        fadeElapsed_ += deltaTime;
    }
    // A fade of 0.2 seconds has weight 0.25 after 0.05 seconds; a length of 0 gives full weight
    // without dividing by it.
    float weight = fadeLength_ > 0 ? std::min(fadeElapsed_ / fadeLength_, 1.0f) : 1.0f;
    const AnimationClip& clip = *state_->clip;
    float clipTime = clip.LocalTime(time_);

    // Cleared before writing, so a bone this clip does not move hands no stale pose to the next
    // fade.
    ForgetWrittenPose();
    for (size_t i = 0; i < clip.bones().size(); ++i) {
        const BoneCurves& curves = clip.bones()[i];
        Slot& slot = slots_[state_->boneSlots[i]];
        Transform* bone = slot.bone.get();
        if (!bone) continue;
        if (!curves.position.empty()) {
            Vector3 position = curves.position.Evaluate(clipTime);
            if (rootMotion && static_cast<int>(i) == clip.rootIndex()) {
                // The travel goes to the animated object; the root stays over where the clip starts it.
                Vector3 start = curves.position.Evaluate(0);
                position.x = start.x;
                position.z = start.z;
            }
            if (weight < 1) position = math::LerpUnclamped(slot.fadeFromPosition, position, weight);
            bone->SetLocalPosition(position);
            slot.position = position;
            slot.positionWritten = true;
        }
        if (!curves.rotation.empty()) {
            Quaternion rotation = curves.rotation.Evaluate(clipTime);
            if (weight < 1) rotation = math::SlerpUnclamped(slot.fadeFromRotation, rotation, weight);
            bone->SetLocalRotation(rotation);
            slot.rotation = rotation;
            slot.rotationWritten = true;
        }
    }
    if (!rootMotion || clip.rootIndex() < 0) return {0, 0, 0};
    Transform* root = slots_[state_->boneSlots[static_cast<size_t>(clip.rootIndex())]].bone.get();
    if (!root) return {0, 0, 0};
    // Travel is weighted like the pose, so it grows with the fade; in the entering frame both
    // times are equal and it is zero.
    Vector3 travel = weight * (clip.RootTravel(time_) - clip.RootTravel(before));
    travel.y = 0;
    const Transform* space = root->parent();
    // Subtracting the transformed origin cancels the parent's position and keeps its rotation and
    // scale, as travel is an offset and not a point.
    return space ? space->TransformPoint(travel) - space->TransformPoint({0, 0, 0}) : travel;
}

}  // namespace platform
