#pragma once
// Two-bone IK on a limb of three joints: `upper` at the shoulder, `middle` at the elbow and `end` at the
// wrist. The upper and middle bones turn so that the end moves `weight` of the way from where the pose put it
// to `target`. The limb keeps the plane the pose bends it in, so an elbow the pose bends forward stays bent
// forward; a limb the pose holds straight bends its middle joint towards `bendHint`. Out of reach, the limb
// stretches straight towards the target. Only the two bones' rotations change: lengths stay, and the end
// keeps its local rotation.

#include "platform/scene/Transform.h"

namespace platform {

void SolveTwoBoneIK(Transform& upper, Transform& middle, const Transform& end, const Vector3& target,
                    float weight, const Vector3& bendHint);

}  // namespace platform
