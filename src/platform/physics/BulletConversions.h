#pragma once
// Private to the physics world: our vectors, rotations and poses as Bullet's and back, and the pose and
// matrix arithmetic the world does on the way.

#include "platform/physics/Pose.h"
#include "platform/scene/Transform.h"

#include <btBulletDynamicsCommon.h>

#include <cstring>

namespace platform::physics_internal {

inline btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion FromBt(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }
inline btTransform ToBt(const Pose& p) { return btTransform(ToBt(p.rotation), ToBt(p.position)); }
inline Pose FromBt(const btTransform& t) { return {FromBt(t.getOrigin()), FromBt(t.getRotation())}; }

inline Pose Compose(const Pose& outer, const Pose& inner) {
    return {outer.position + outer.rotation * inner.position,
            glm::normalize(outer.rotation * inner.rotation)};
}
inline Pose Inverse(const Pose& p) {
    Quaternion inverse = glm::inverse(p.rotation);
    return {inverse * -p.position, inverse};
}
inline Pose PoseOf(const Transform& t) { return {t.position(), t.rotation()}; }

// World scale read off a matrix: the lengths of its axes.
inline Vector3 ScaleOf(const Matrix4& m) {
    return {glm::length(Vector3(m[0])), glm::length(Vector3(m[1])), glm::length(Vector3(m[2]))};
}
inline bool SameScale(const Vector3& a, const Vector3& b) {
    return glm::all(glm::lessThan(glm::abs(a - b), Vector3(1e-5f)));
}
// Whether a transform is still where it was last followed, asked of every body and static collider each
// step: bit for bit, eight bytes at a time. A matrix worked out again from the same values has the same bits.
inline bool SameMatrix(const Matrix4& a, const Matrix4& b) {
    return std::memcmp(&a, &b, sizeof(Matrix4)) == 0;
}

}  // namespace platform::physics_internal
