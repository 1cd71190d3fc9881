#pragma once
// An engine on the build's real assets with a ground, and the ragdoll test figure: the agreed humanoid
// skeleton with the "Ragdoll" child nested from Characters/Models/Ragdoll.

#include "platform/anim/RagdollController.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/World.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ragdoll_test {

using namespace platform;
using platform::testing::Frame;

const char* const Figure = "Characters/Models/RagdollTestDummy";

// Each bone of the figure and the bone it hangs from.
struct Link {
    Transform* bone;
    Transform* parent;
    float length;  // as the template placed them
};

inline std::vector<Link> Links(const RagdollController& ragdoll) {
    std::vector<Link> links;
    for (Transform* bone : ragdoll.bones())
        if (bone->name() != "Bip001 Pelvis")
            links.push_back({bone, bone->parent(), glm::length(bone->localPosition())});
    return links;
}

// The first object of that name below `top`, depth first.
inline Transform* Below(const Transform& top, const std::string& name) {
    for (Transform* child : top.children()) {
        if (child->name() == name) return child;
        if (Transform* found = Below(*child, name)) return found;
    }
    return nullptr;
}

// The bone of that name below the figure's model root.
inline Transform* Bone(const RagdollController& ragdoll, const std::string& name) {
    return Below(*ragdoll.transform()->parent(), name);
}

class RagdollTest : public platform::testing::EngineTest {
protected:
    RagdollTest() { StartEngine(); }

    // A static ground with its top at y = 0.
    GameObject* Ground() {
        GameObject* ground = GameObject::Create("Ground");
        ground->SetLayer(LayerMask::NameToLayer("ground"));
        ground->transform()->SetPosition({0, -0.5f, 0});
        ground->AddComponent<BoxCollider>()->SetSize({40, 1, 40});
        return ground;
    }

    // The figure standing with its feet at `feet`, turned by `euler` degrees, in `state`.
    RagdollController* Figure(const Vector3& feet, RagdollState state, const Vector3& euler = {0, 0, 0}) {
        auto* source = Resources::Load<GameObject>(ragdoll_test::Figure);
        if (!source) return nullptr;
        GameObject* figure = Instantiate(source);
        figure->transform()->SetPositionAndRotation(feet, math::Euler(euler));
        auto* ragdoll = figure->GetComponentInChildren<RagdollController>();
        ragdoll->SetState(state);
        return ragdoll;
    }

    static Transform* Bone(const RagdollController& ragdoll, const std::string& name) {
        return ragdoll_test::Bone(ragdoll, name);
    }
};

}  // namespace ragdoll_test
