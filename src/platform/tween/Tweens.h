#pragma once
// Factories for the engine's tweens. Each creates a tween that the running engine's TweenManager runs from
// its next Tick on (an engine must be running). A tween captures its start values when it starts; one whose
// target transform is destroyed ends quietly. A missing target gives a warning and a tween that is already
// killed.

#include "platform/math/Math.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"
#include "platform/tween/Tween.h"

#include <functional>
#include <memory>

namespace platform {

// The transform a factory animates: a reference, a pointer or a handle, so that a null or destroyed one
// can be refused with a warning instead of crashing.
struct TweenTarget {
    TweenTarget(Transform& target) : transform(&target) {}
    TweenTarget(Transform* target) : transform(target) {}
    TweenTarget(Ref<Transform> target) : transform(target) {}
    Ref<Transform> transform;
};

// Position in world space, or relative to the parent.
std::shared_ptr<Tween> MoveTo(TweenTarget target, Vector3 end, float duration);
std::shared_ptr<Tween> LocalMoveTo(TweenTarget target, Vector3 end, float duration);

// Moves to `end` in `numJumps` hops, each an arc `jumpPower` high above the straight path, landing exactly
// on `end`. Up is world up, or the parent's up for the local one.
std::shared_ptr<Tween> JumpTo(TweenTarget target, Vector3 end, float jumpPower, int numJumps, float duration);
std::shared_ptr<Tween> LocalJumpTo(TweenTarget target, Vector3 end, float jumpPower, int numJumps,
                                   float duration);

// Rotation along the shortest arc, or by Euler angles in degrees taking the short way round on each axis.
std::shared_ptr<Tween> RotateTo(TweenTarget target, Quaternion end, float duration);
std::shared_ptr<Tween> RotateToEuler(TweenTarget target, Vector3 eulerDegrees, float duration);
std::shared_ptr<Tween> LocalRotateTo(TweenTarget target, Quaternion end, float duration);
std::shared_ptr<Tween> LocalRotateToEuler(TweenTarget target, Vector3 eulerDegrees, float duration);

// Local scale.
std::shared_ptr<Tween> ScaleTo(TweenTarget target, Vector3 end, float duration);

// Any float reached through a getter and a setter, such as a fade.
std::shared_ptr<Tween> FloatTo(std::function<float()> get, std::function<void(float)> set, float end,
                               float duration);

// Shakes the local position around its rest value along `punch`, `vibrato` times, dying away to settle
// exactly on the rest value. `elasticity` (0..1) is how far each swing goes back past the rest value.
// Linear by default: the shake carries its own shape.
std::shared_ptr<Tween> PunchPosition(TweenTarget target, Vector3 punch, float duration, int vibrato = 10,
                                     float elasticity = 1);

// An empty sequence, run by the manager like any other tween.
std::shared_ptr<Sequence> NewSequence();

}  // namespace platform
