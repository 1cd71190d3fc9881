/*
 * Samples keyframed curves and maps time since the start onto a clip, looping or held at its end.
 * Wrapped time and root travel both rest on the same loop count, so travel keeps growing smoothly
 * where the pose jumps back to the start.
 */
#include "platform/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

Vector3 Between(const Vector3& a, const Vector3& b, float t) { return math::LerpUnclamped(a, b, t); }
Quaternion Between(const Quaternion& a, const Quaternion& b, float t) {
    return math::SlerpUnclamped(a, b, t);
}

}  // namespace

template <class T>
T Curve<T>::Evaluate(float time) const {
    // Finds the first key later than time. With keys at 0, 0.3 and 0.6, time 0.15 blends the first
    // two at 0.5, while 0.3 lands on its own key with a blend of 0.
    auto after = std::upper_bound(keys_.begin(), keys_.end(), time,
                                  [](float t, const Keyframe<T>& key) { return t < key.time; });
    if (after == keys_.begin()) return keys_.front().value;
    if (after == keys_.end()) return keys_.back().value;
    const Keyframe<T>& before = *(after - 1);
    float span = after->time - before.time;
    return Between(before.value, after->value, (time - before.time) / span);
}

template class Curve<Vector3>;
template class Curve<Quaternion>;

AnimationClip::AnimationClip(float length, bool loop, std::string rootBone, std::vector<BoneCurves> bones)
    : length_(length), loop_(loop), rootBone_(std::move(rootBone)), bones_(std::move(bones)) {
    // A root bone with rotations alone leaves the index at -1, so RootTravel gives zero.
    for (size_t i = 0; i < bones_.size(); ++i)
        if (bones_[i].bone == rootBone_ && !bones_[i].position.empty()) rootIndex_ = static_cast<int>(i);
}

float AnimationClip::CompletedLoops(float seconds) const {
    return loop_ ? std::floor(std::max(seconds, 0.0f) / length_) : 0.0f;
}

float AnimationClip::LocalTime(float seconds) const {
    // Wrapped with the same count of loops that RootTravel adds up, so the two never disagree by a loop.
    return std::clamp(seconds - CompletedLoops(seconds) * length_, 0.0f, length_);
}

Vector3 AnimationClip::RootTravel(float seconds) const {
    if (rootIndex_ < 0) return {0, 0, 0};
    const Curve<Vector3>& root = bones_[static_cast<size_t>(rootIndex_)].position;
    Vector3 start = root.Evaluate(0);
    Vector3 perLoop = root.Evaluate(length_) - start;
    // With length 0.6 and steady travel of 1 m per loop, 1.5 seconds is 2 loops plus 0.3: 2 + 0.5
    // = 2.5 m.
    return CompletedLoops(seconds) * perLoop + root.Evaluate(LocalTime(seconds)) - start;
}

}  // namespace platform
