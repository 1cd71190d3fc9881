#pragma once
// The real game with the player's runner entered on level 1 cleared down to its ground and start, a finger
// the test moves by hand, and frames of exactly one physics step each, so that every frame is one movement
// step.

#include "core/GameFixture.h"
#include "core/TransformExtensions.h"
#include "platform/input/QueuedFingers.h"
#include "platform/input/TouchInput.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/LayerMask.h"
#include "runners/IKController.h"
#include "runners/Pet.h"
#include "runners/PlayerCharactor.h"
#include "runners/PlayerController.h"
#include "stretcher/Stretcher.h"

#include <stdexcept>
#include <string>

namespace game::testing {

class RunnerFixture : public GameFixture {
protected:
    static constexpr float step = 0.02f;  // one frame, one physics step
    static constexpr platform::Vector2 FingerStart{270, 800};

    void SetUp() override {
        fingers = &engine.service<platform::TouchInput>().AddSource(std::make_unique<platform::QueuedFingers>());
        StartGame();
        ClearCourse();
    }

    // Takes the level's pieces, finish, dressing and soldiers away, so that a test lays its own course.
    static void ClearCourse() {
        platform::Transform* level = TheGame().level->transform();
        for (const char* part : {"Pieces", "Finish", "Dressing"})
            if (platform::Transform* found = TransformExtensions::GetChildByName(level, part))
                platform::DestroyImmediate(found->gameObject());
        for (const auto& soldier : TheGame().soldiers) platform::DestroyImmediate(soldier.get());
        TheGame().soldiers.clear();
    }

    void Steps(int count) {
        for (int i = 0; i < count; ++i) engine.RunFrame(step);
    }

    // The finger touches down, which starts the race, and lifts in the same frame.
    void TapToStart() {
        fingers->Press({0, 0}, FingerStart);
        fingers->Release({0, 0});
        Steps(1);
    }

    // Replaces the level's ground with one "ground" box from z = `from` to z = `to`, 20 wide, top at y = 0.
    static void GroundFrom(float from, float to) {
        if (platform::Transform* old = TransformExtensions::GetChildByName(TheGame().level->transform(), "Ground"))
            platform::DestroyImmediate(old->gameObject());
        platform::GameObject* ground = platform::GameObject::Create("Test Ground");
        ground->SetLayer(platform::LayerMask::NameToLayer("ground"));
        ground->transform()->SetPosition({0, -0.5f, (from + to) / 2});
        ground->AddComponent<platform::BoxCollider>()->SetSize({20, 1, to - from});
    }

    static PlayerCharactor& Runner() { return Required(TheGame().players.at(0)->GetComponent<PlayerCharactor>()); }
    static PlayerController& Steering() { return Required(TheGame().players.at(0)->GetComponent<PlayerController>()); }
    static Pet& Bearer() { return Required(Runner()._pet.get()); }
    static Stretcher& CarriedStretcher() { return Required(Runner()._stretcher.get()); }
    static platform::Rigidbody& Body() { return Required(Runner().GetComponent<platform::Rigidbody>()); }
    static platform::Transform& Bone(platform::Component& carrier, const std::string& name) {
        return Required(TransformExtensions::GetChildByName(carrier.transform(), name));
    }
    // The yaw the steering gives the runner's model.
    static float ModelYaw() {
        float yaw = Bone(Runner(), "Doctor Root").localEulerAngles().y;
        return yaw > 180 ? yaw - 360 : yaw;
    }

    platform::QueuedFingers* fingers = nullptr;
};

}  // namespace game::testing
