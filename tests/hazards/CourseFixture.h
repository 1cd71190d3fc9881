#pragma once
// A small test course for the runner's contacts: level 1 with its ground replaced by a long flat one, and
// the real piece templates placed on it by the test.

#include "runners/RunnerFixture.h"

#include "platform/assets/AssetDatabase.h"
#include "platform/scene/World.h"
#include "stretcher/Soldier.h"

#include <string>
#include <vector>

namespace game::testing {

class CourseFixture : public RunnerFixture {
protected:
    void SetUp() override {
        RunnerFixture::SetUp();
        GroundFrom(-20, 400);
    }

    // A second "ground" box, 20 deep around z = `z`, from x = `fromX` to x = `toX`, top at y = 0: the way on
    // after a turn to +x.
    static void GroundAlongX(float z, float fromX, float toX) {
        platform::GameObject* ground = platform::GameObject::Create("Test Ground Along X");
        ground->SetLayer(platform::LayerMask::NameToLayer("ground"));
        ground->transform()->SetPosition({(fromX + toX) / 2, -0.5f, z});
        ground->AddComponent<platform::BoxCollider>()->SetSize({toX - fromX, 1, 20});
    }

    // A copy of the piece template at `path`, placed in the world.
    static platform::GameObject& Place(const std::string& path, const platform::Vector3& at,
                                       const platform::Vector3& euler = {0, 0, 0}) {
        auto* original = platform::Resources::Load<platform::GameObject>(path);
        if (!original) throw std::runtime_error("the template '" + path + "' does not load");
        platform::GameObject* copy = platform::Instantiate(original);
        copy->SetName(original->name());
        copy->transform()->SetPositionAndRotation(at, platform::math::Euler(euler));
        return *copy;
    }

    // A copy of the piece template with `edit` applied to its component T before any creation step runs, as
    // a level's overrides are, placed in the world.
    template <class T, class Edit>
    platform::GameObject& PlaceVariant(const std::string& path, const platform::Vector3& at, float yaw, Edit edit) {
        auto* original = platform::Resources::Load<platform::GameObject>(path);
        if (!original) throw std::runtime_error("the template '" + path + "' does not load");
        platform::World& world = engine.world();
        platform::Scene& drafts = world.CreateScene("Drafts", false);
        platform::GameObject* draft = world.InstantiateScene({original}, drafts).at(0);
        edit(Required(draft->GetComponent<T>()));
        platform::GameObject* copy = platform::Instantiate(draft);
        copy->SetName(original->name());
        copy->transform()->SetPositionAndRotation(at, platform::math::Euler({0, yaw, 0}));
        world.UnloadScene(drafts);
        return *copy;
    }

    // Soldiers of the real template put straight onto the runner's stretcher.
    void Carry(int count) {
        std::vector<Soldier*> riders;
        for (int i = 0; i < count; ++i)
            riders.push_back(&Required(Place("Characters/Soldier", {30, 0.3f, -10.0f - 2.0f * static_cast<float>(i)}).GetComponent<Soldier>()));
        Steps(1);
        for (Soldier* rider : riders) {
            rider->isExtricate = true;  // taken, as a runner takes them
            CarriedStretcher().PutSoldier(*rider);
        }
    }

    static size_t Carried() { return CarriedStretcher().Soldiers().size(); }

    // Runs until the runner's z passes `z` or `steps` run out; true when it got there.
    bool RunUntilZ(float z, int steps = 600) {
        for (int i = 0; i < steps; ++i) {
            if (Runner().transform()->position().z >= z) return true;
            Steps(1);
        }
        return false;
    }
};

}  // namespace game::testing
