#include "platform/math/Math.h"

#include <algorithm>
#include <cmath>

namespace platform::math {

namespace {

float WrapDegrees360(float degrees) {
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0) wrapped += 360.0f;
    // fmod can leave 360 itself after the addition for tiny negative inputs.
    return wrapped >= 360.0f ? 0.0f : wrapped;
}

}  // namespace

Quaternion Identity() { return Quaternion(1, 0, 0, 0); }

Quaternion AngleAxis(float degrees, const Vector3& axis) {
    float length = glm::length(axis);
    if (length < 1e-8f) return Identity();
    return glm::angleAxis(degrees * Deg2Rad, axis / length);
}

Quaternion Euler(const Vector3& degrees) {
    return AngleAxis(degrees.y, Up) * AngleAxis(degrees.x, Right) * AngleAxis(degrees.z, Forward);
}

Vector3 EulerAngles(const Quaternion& rotation) {
    // Rotation matrix of Ry * Rx * Rz, read back; glm indexes [column][row]. Its middle row is
    // (cos x sin z, cos x cos z, -sin x), which gives the pitch and the roll.
    glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
    float m10 = m[0][1], m11 = m[1][1], m12 = m[2][1];
    float cosX = std::hypot(m10, m11);
    float x = std::atan2(-m12, cosX);
    // At gimbal lock yaw and roll share one axis, so it all goes in the yaw.
    float z = cosX < 1e-6f ? 0.0f : std::atan2(m10, m11);
    // The yaw comes from M * Rz(-z) = Ry * Rx, whose first column is (cos y, 0, -sin y). Solving it with the
    // roll just found keeps the angles consistent near the lock, where the small entries are mostly noise.
    float cosZ = std::cos(z), sinZ = std::sin(z);
    float m00 = m[0][0], m01 = m[1][0], m20 = m[0][2], m21 = m[1][2];
    float y = std::atan2(m21 * sinZ - m20 * cosZ, m00 * cosZ - m01 * sinZ);
    return {WrapDegrees360(x * Rad2Deg), WrapDegrees360(y * Rad2Deg), WrapDegrees360(z * Rad2Deg)};
}

Quaternion FromToRotation(const Vector3& from, const Vector3& to) {
    // Worked in double: for nearly opposite directions the cross product is tiny, and in float its
    // direction would be mostly rounding noise.
    glm::dvec3 f(from), t(to);
    double fromLength = glm::length(f), toLength = glm::length(t);
    if (fromLength < 1e-8 || toLength < 1e-8) return Identity();
    f /= fromLength;
    t /= toLength;
    glm::dvec3 axis = glm::cross(f, t);
    double sine = glm::length(axis), cosine = glm::dot(f, t);
    if (sine < 1e-12) {
        if (cosine > 0) return Identity();
        // Opposite: a half turn about an axis perpendicular to `from`.
        glm::dvec3 perpendicular = glm::cross(glm::dvec3(Right), f);
        if (glm::length(perpendicular) < 1e-4) perpendicular = glm::cross(glm::dvec3(Up), f);
        perpendicular = glm::normalize(perpendicular);
        return Quaternion(0, static_cast<float>(perpendicular.x), static_cast<float>(perpendicular.y),
                          static_cast<float>(perpendicular.z));
    }
    return Quaternion(glm::angleAxis(std::atan2(sine, cosine), axis / sine));
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
    float length = glm::length(forward);
    if (length < 1e-8f) return Identity();
    Vector3 f = forward / length;
    Vector3 right = glm::cross(up, f);
    if (glm::length(right) < 1e-6f) return FromToRotation(Forward, f);
    right = glm::normalize(right);
    Vector3 trueUp = glm::cross(f, right);
    return glm::normalize(glm::quat_cast(glm::mat3(right, trueUp, f)));
}

Vector3 Rotate(const Quaternion& rotation, const Vector3& v) { return rotation * v; }
Vector3 ForwardOf(const Quaternion& rotation) { return rotation * Forward; }
Vector3 RightOf(const Quaternion& rotation) { return rotation * Right; }
Vector3 UpOf(const Quaternion& rotation) { return rotation * Up; }

float Angle(const Quaternion& a, const Quaternion& b) {
    // From the rotation between the two: acos of a dot product near 1 cannot resolve small angles in float.
    Quaternion between = glm::inverse(glm::normalize(a)) * glm::normalize(b);
    float sine = glm::length(Vector3(between.x, between.y, between.z));
    return 2.0f * std::atan2(sine, std::abs(between.w)) * Rad2Deg;
}

float Clamp(float v, float lo, float hi) { return std::clamp(v, lo, hi); }
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
float Lerp(float a, float b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }
Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }
Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }

Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    return glm::normalize(glm::slerp(a, b, t));
}
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) { return SlerpUnclamped(a, b, Clamp01(t)); }

float DeltaAngle(float a, float b) {
    float delta = std::fmod(b - a, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    if (delta <= -180.0f) delta += 360.0f;
    return delta;
}

bool Approximately(float a, float b, float epsilon) { return std::abs(a - b) <= epsilon; }

Matrix4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale) {
    Matrix4 m = glm::mat4_cast(rotation);
    m[0] *= scale.x;
    m[1] *= scale.y;
    m[2] *= scale.z;
    m[3] = Vector4(position, 1.0f);
    return m;
}

Vector3 TransformPoint(const Matrix4& m, const Vector3& p) { return Vector3(m * Vector4(p, 1.0f)); }
Vector3 TransformDirection(const Matrix4& m, const Vector3& d) { return Vector3(m * Vector4(d, 0.0f)); }

}  // namespace platform::math
