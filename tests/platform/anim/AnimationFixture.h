#pragma once
// An engine on the build's real assets, or on a copy of them that a test adds its own clips and controllers
// to; the real character templates, and their bones by name.

#include "platform/anim/Animator.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>

namespace anim_test {

using namespace platform;
using platform::testing::Frame;


inline bool IsFinite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
inline bool IsFinite(const Quaternion& q) {
    return std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z);
}

// The first descendant of `root` with that name, depth first.
inline Transform* Bone(const GameObject& root, std::string_view name) {
    for (Transform* child : root.transform()->children()) {
        if (child->gameObject()->name() == name) return child;
        if (Transform* below = Bone(*child->gameObject(), name)) return below;
    }
    return nullptr;
}

inline Animator* AnimatorOf(const GameObject& character) {
    return character.GetComponentInChildren<Animator>();
}

class AnimationTest : public platform::testing::EngineTest {
protected:
    // A copy of the template at `path`, its root placed at `position` and turned by `yaw` degrees.
    GameObject* Spawn(const std::string& path, const Vector3& position = {0, 0, 0}, float yaw = 0) {
        auto* original = Resources::Load<GameObject>(path);
        EXPECT_NE(original, nullptr) << "no template " << path;
        if (!original) return nullptr;
        GameObject* copy = Instantiate(original);
        copy->transform()->SetPosition(position);
        copy->transform()->SetEulerAngles({0, yaw, 0});
        return copy;
    }
};

}  // namespace anim_test
