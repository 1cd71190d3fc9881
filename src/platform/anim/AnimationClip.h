#pragma once
// A clip: keyframed local positions and rotations of named bones over `length` seconds, played in a loop or
// held on its last frame. Between two keys positions move in a straight line and rotations along the shortest
// arc; before the first key and after the last one the nearest key holds. A bone a clip has no keys for, or
// a bone's position or rotation without keys, is left alone while the clip plays.
//
// The root bone (the pelvis of a humanoid) is the one whose travel root motion hands to the animated object.
// Clip files are assets of kind "clip" (see AnimationAssetKinds.h).

#include "platform/assets/Asset.h"
#include "platform/math/Math.h"

#include <string>
#include <vector>

namespace platform {

template <class T>
struct Keyframe {
    float time;
    T value;
};

// The keys of one value over time, in time order.
template <class T>
class Curve {
public:
    Curve() = default;
    explicit Curve(std::vector<Keyframe<T>> keys) : keys_(std::move(keys)) {}

    bool empty() const { return keys_.empty(); }
    const std::vector<Keyframe<T>>& keys() const { return keys_; }
    // The value at `time`; the curve must have keys.
    T Evaluate(float time) const;

private:
    std::vector<Keyframe<T>> keys_;
};

extern template class Curve<Vector3>;
extern template class Curve<Quaternion>;

struct BoneCurves {
    std::string bone;
    Curve<Vector3> position;
    Curve<Quaternion> rotation;
};

class AnimationClip final : public Asset {
public:
    static constexpr const char* DefaultRootBone = "Bip001 Pelvis";

    AnimationClip(float length, bool loop, std::string rootBone, std::vector<BoneCurves> bones);

    float length() const { return length_; }
    bool loop() const { return loop_; }
    const std::string& rootBone() const { return rootBone_; }
    const std::vector<BoneCurves>& bones() const { return bones_; }
    // The place of the root bone's curves in bones(), or -1 when the clip does not move the root.
    int rootIndex() const { return rootIndex_; }

    // The clip's own time `seconds` after it started: wrapped into the clip when it loops, held at its end
    // when it does not.
    float LocalTime(float seconds) const;
    // How far the root bone has moved from where the clip starts it, `seconds` after the clip started,
    // whole loops included; zero when the clip has no root positions.
    Vector3 RootTravel(float seconds) const;

private:
    // Whole loops played `seconds` after the start; always 0 for a clip that does not loop.
    float CompletedLoops(float seconds) const;

    float length_;
    bool loop_;
    std::string rootBone_;
    std::vector<BoneCurves> bones_;
    int rootIndex_ = -1;
};

}  // namespace platform
