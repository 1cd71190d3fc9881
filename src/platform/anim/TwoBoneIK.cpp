#include "platform/anim/TwoBoneIK.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

bool IsFinite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

float AngleBetween(const Vector3& a, const Vector3& b) {
    return std::acos(std::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.0f, 1.0f));
}

// The axis the elbow bends about: across the plane of the pose's limb, or, for a straight limb, the one that
// brings the elbow out towards `bendHint`.
Vector3 BendAxis(const Vector3& toUpper, const Vector3& toEnd, const Vector3& bendHint) {
    float scale = glm::length(toUpper) * glm::length(toEnd);
    Vector3 axis = glm::cross(toEnd, toUpper);
    if (glm::length(axis) > 1e-4f * scale) return axis;
    // Turning the end about hint x end moves it away from the hint: the elbow comes out on the hint's side.
    axis = glm::cross(bendHint, toEnd);
    if (glm::length(axis) > 1e-4f * glm::length(bendHint) * glm::length(toEnd)) return axis;
    axis = glm::cross(math::Right, toEnd);
    return glm::length(axis) > 1e-6f ? axis : glm::cross(math::Up, toEnd);
}

}  // namespace

void SolveTwoBoneIK(Transform& upper, Transform& middle, const Transform& end, const Vector3& target,
                    float weight, const Vector3& bendHint) {
    Vector3 shoulder = upper.position(), elbow = middle.position(), wrist = end.position();
    Vector3 goal = wrist + std::clamp(weight, 0.0f, 1.0f) * (target - wrist);
    Vector3 toUpper = shoulder - elbow, toEnd = wrist - elbow, toGoal = goal - shoulder;
    float upperLength = glm::length(toUpper), lowerLength = glm::length(toEnd), reach = glm::length(toGoal);
    if (!IsFinite(goal) || upperLength < 1e-6f || lowerLength < 1e-6f || reach < 1e-6f) return;

    // The elbow's inner angle that puts the wrist at the goal's distance from the shoulder (the law of
    // cosines), kept a hair inside the limb's range so that it stays well defined out of reach.
    float slack = 1e-4f * (upperLength + lowerLength);
    float shortest = std::abs(upperLength - lowerLength) + slack, longest = upperLength + lowerLength - slack;
    float distance = std::clamp(reach, shortest, longest);
    float cosine = (upperLength * upperLength + lowerLength * lowerLength - distance * distance) /
                   (2 * upperLength * lowerLength);
    float wanted = std::acos(std::clamp(cosine, -1.0f, 1.0f));
    float current = AngleBetween(toUpper, toEnd);
    // Turning the end about end x upper by a positive angle closes the elbow.
    Quaternion bend = math::AngleAxis((current - wanted) * math::Rad2Deg, BendAxis(toUpper, toEnd, bendHint));
    middle.SetRotation(bend * middle.rotation());

    Vector3 bentWrist = elbow + math::Rotate(bend, toEnd);
    upper.SetRotation(math::FromToRotation(bentWrist - shoulder, toGoal) * upper.rotation());
}

}  // namespace platform
