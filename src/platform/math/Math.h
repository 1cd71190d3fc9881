#pragma once
// Vectors, quaternions and matrices, and the one place where the engine's coordinate conventions live:
// left-handed, +Y up, +Z forward, +X right. Euler angles are degrees applied Z, then X, then Y
// (rotation = Ry * Rx * Rz), so a positive yaw turns +Z towards +X.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace platform {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(const Color&, const Color&) = default;
};

namespace math {

inline constexpr float Pi = 3.14159265358979323846f;
inline constexpr float Deg2Rad = Pi / 180.0f;
inline constexpr float Rad2Deg = 180.0f / Pi;

inline constexpr Vector3 Forward{0, 0, 1};
inline constexpr Vector3 Right{1, 0, 0};
inline constexpr Vector3 Up{0, 1, 0};

Quaternion Identity();

// Euler angles in degrees (x pitch, y yaw, z roll) to a rotation and back. The way back returns each angle
// in [0, 360), picking pitch in [-90, 90] mod 360.
Quaternion Euler(const Vector3& degrees);
Vector3 EulerAngles(const Quaternion& rotation);

// A rotation of `degrees` about `axis` (left-handed: positive turns clockwise when looking along the axis).
Quaternion AngleAxis(float degrees, const Vector3& axis);

// The shortest-arc rotation that turns `from` onto `to`; opposite directions give a half turn about an axis
// perpendicular to `from`. Zero vectors give the identity.
Quaternion FromToRotation(const Vector3& from, const Vector3& to);

// The rotation whose forward is `forward` and whose up is as close to `up` as it can be. A zero forward gives
// the identity; a forward parallel to `up` picks another up.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = Up);

Vector3 Rotate(const Quaternion& rotation, const Vector3& v);
Vector3 ForwardOf(const Quaternion& rotation);
Vector3 RightOf(const Quaternion& rotation);
Vector3 UpOf(const Quaternion& rotation);

// Angle in degrees between two rotations, in [0, 180].
float Angle(const Quaternion& a, const Quaternion& b);

float Lerp(float a, float b, float t);          // t clamped to [0, 1]
float LerpUnclamped(float a, float b, float t);
Vector3 Lerp(const Vector3& a, const Vector3& b, float t);
Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t);
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);  // shortest path, t clamped
Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);

float Clamp(float v, float lo, float hi);
float Clamp01(float v);
// The difference b - a of two angles in degrees, wrapped into (-180, 180].
float DeltaAngle(float a, float b);
bool Approximately(float a, float b, float epsilon = 1e-5f);

// Translation-rotation-scale to a matrix, and the point and direction transforms it makes.
Matrix4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale);
Vector3 TransformPoint(const Matrix4& m, const Vector3& p);
Vector3 TransformDirection(const Matrix4& m, const Vector3& d);

}  // namespace math
}  // namespace platform
