#pragma once
// Position, rotation and scale of a game object, relative to its parent. World values are cached and
// recomputed lazily; a change marks the transform and its whole subtree stale.

#include "platform/math/Math.h"
#include "platform/scene/Component.h"

#include <string_view>
#include <vector>

namespace platform {

enum class Space { World, Self };

class Transform : public Component {
    PLATFORM_COMPONENT(Transform)

public:
    Transform() = default;

    Vector3 position() const;
    void SetPosition(const Vector3& position);
    const Vector3& localPosition() const { return localPosition_; }
    void SetLocalPosition(const Vector3& position);

    Quaternion rotation() const;
    void SetRotation(const Quaternion& rotation);
    const Quaternion& localRotation() const { return localRotation_; }
    void SetLocalRotation(const Quaternion& rotation);

    Vector3 eulerAngles() const { return math::EulerAngles(rotation()); }
    void SetEulerAngles(const Vector3& degrees) { SetRotation(math::Euler(degrees)); }
    Vector3 localEulerAngles() const { return math::EulerAngles(localRotation_); }
    void SetLocalEulerAngles(const Vector3& degrees) { SetLocalRotation(math::Euler(degrees)); }

    const Vector3& localScale() const { return localScale_; }
    void SetLocalScale(const Vector3& scale);
    // World scale, ignoring any skew from rotated non-uniform parents.
    Vector3 lossyScale() const;

    Vector3 forward() const { return math::ForwardOf(rotation()); }
    Vector3 right() const { return math::RightOf(rotation()); }
    Vector3 up() const { return math::UpOf(rotation()); }
    // Turns the transform so that its forward points along `direction`.
    void SetForward(const Vector3& direction) { SetRotation(math::LookRotation(direction, math::Up)); }

    void SetPositionAndRotation(const Vector3& position, const Quaternion& rotation);
    void Translate(const Vector3& offset, Space relativeTo = Space::Self);
    void Rotate(const Vector3& eulerDegrees, Space relativeTo = Space::Self);
    void LookAt(const Vector3& worldPoint, const Vector3& worldUp = math::Up);

    const Matrix4& localToWorldMatrix() const;
    Matrix4 worldToLocalMatrix() const;
    Vector3 TransformPoint(const Vector3& point) const;
    Vector3 InverseTransformPoint(const Vector3& point) const;
    Vector3 TransformDirection(const Vector3& direction) const;
    Vector3 InverseTransformDirection(const Vector3& direction) const;

    // Hierarchy. SetParent keeps the world placement unless told otherwise; a parent inside this
    // transform's own subtree, or in another scene, is refused with a warning.
    Transform* parent() const { return parent_; }
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* root();
    bool IsChildOf(const Transform* ancestor) const;
    size_t childCount() const { return children_.size(); }
    Transform* GetChild(size_t index) const { return index < children_.size() ? children_[index] : nullptr; }
    const std::vector<Transform*>& children() const { return children_; }
    size_t GetSiblingIndex() const;
    void SetSiblingIndex(size_t index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // The first direct child with this name; a name with "/" is followed as a path of child names.
    Transform* Find(std::string_view name) const;

    void VisitFields(FieldVisitor& visitor) override;

private:
    friend class GameObject;
    friend class World;

    void MarkStale();
    // The local values that put this transform at a world position or rotation under its parent.
    Vector3 LocalPositionOf(const Vector3& position) const;
    Quaternion LocalRotationOf(const Quaternion& rotation) const;
    void Refresh() const;
    // Sets the local values that give this world placement under the current parent.
    void SetWorldPlacement(const Vector3& position, const Quaternion& rotation, const Vector3& scale);
    void AttachTo(Transform* parent, size_t siblingIndex);
    void Detach();

    Vector3 localPosition_{0, 0, 0};
    Quaternion localRotation_{1, 0, 0, 0};
    Vector3 localScale_{1, 1, 1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;

    mutable Matrix4 localToWorld_{1.0f};
    mutable Quaternion worldRotation_{1, 0, 0, 0};
    mutable bool stale_ = true;
};

}  // namespace platform
