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
    // Rotation matrix of Ry * Rx * Rz, read back; glm indexes [column][row].
    glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
    float m12 = m[2][1], m02 = m[2][0], m22 = m[2][2], m10 = m[0][1], m11 = m[1][1];
    float sinX = std::clamp(-m12, -1.0f, 1.0f);
    float x = std::asin(sinX);
    float y, z;
    if (std::abs(sinX) < 0.99999f) {
        y = std::atan2(m02, m22);
        z = std::atan2(m10, m11);
    } else {
        // Gimbal lock: yaw and roll share one axis, so put it all in the yaw.
        float m00 = m[0][0], m01 = m[1][0];
        y = sinX > 0 ? std::atan2(m01, m00) : std::atan2(-m01, m00);
        z = 0;
    }
    return {WrapDegrees360(x * Rad2Deg), WrapDegrees360(y * Rad2Deg), WrapDegrees360(z * Rad2Deg)};
}

Quaternion FromToRotation(const Vector3& from, const Vector3& to) {
    float fromLength = glm::length(from), toLength = glm::length(to);
    if (fromLength < 1e-8f || toLength < 1e-8f) return Identity();
    Vector3 f = from / fromLength, t = to / toLength;
    float cosine = glm::dot(f, t);
    if (cosine >= 1.0f - 1e-6f) return Identity();
    if (cosine <= -1.0f + 1e-6f) {
        Vector3 axis = glm::cross(Right, f);
        if (glm::length(axis) < 1e-4f) axis = glm::cross(Up, f);
        return glm::angleAxis(Pi, glm::normalize(axis));
    }
    Vector3 axis = glm::cross(f, t);
    float s = std::sqrt((1.0f + cosine) * 2.0f);
    return glm::normalize(Quaternion(s * 0.5f, axis.x / s, axis.y / s, axis.z / s));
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
    float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    return 2.0f * std::acos(d) * Rad2Deg;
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
