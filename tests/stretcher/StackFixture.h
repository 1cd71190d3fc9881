#pragma once
// A headless engine on the game's built assets with a ground, the real stretcher and soldier templates, and
// a seeded generator, for the stack's tests.

#include "effects/Jiggler.h"
#include "platform/app/Engine.h"
#include "platform/app/Log.h"
#include "platform/app/Random.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/LayerMask.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "stretcher/Soldier.h"
#include "stretcher/Stretcher.h"
#include "support/BuildAssets.h"
#include "support/Required.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

namespace game::testing {

using platform::testing::Required;

class StackFixture : public ::testing::Test {
public:
    static constexpr float frame = 1.0f / 60;

protected:
    StackFixture() : engine(platform::testing::BuildAssetSettings()) { platform::Random::InitState(14); }

    // A static ground with its top at y = 0.
    static platform::GameObject* Ground() {
        platform::GameObject* ground = platform::GameObject::Create("Ground");
        ground->SetLayer(platform::LayerMask::NameToLayer("ground"));
        ground->transform()->SetPosition({0, -0.5f, 0});
        ground->AddComponent<platform::BoxCollider>()->SetSize({80, 1, 80});
        return ground;
    }

    static platform::GameObject* Copy(const std::string& path) {
        auto* original = platform::Resources::Load<platform::GameObject>(path);
        if (!original) throw std::runtime_error("the template '" + path + "' does not load");
        return platform::Instantiate(original);
    }

    // The stretcher template at `at`, after its first frame: its hanging points are captured.
    Stretcher& NewStretcher(const platform::Vector3& at = {0, 0, 0}) {
        platform::GameObject* copy = Copy("Characters/Stretcher");
        copy->transform()->SetPosition(at);
        RunFrames(1);
        return Required(copy->GetComponent<Stretcher>());
    }

    // `count` soldiers of the template lying in a row ahead of the stretcher.
    std::vector<Soldier*> NewSoldiers(int count, float z = 6) {
        std::vector<Soldier*> soldiers;
        for (int i = 0; i < count; ++i) {
            platform::GameObject* copy = Copy("Characters/Soldier");
            copy->transform()->SetPosition({1.5f * static_cast<float>(i % 10) - 7, 0.3f, z + 2.0f * static_cast<float>(i / 10)});
            soldiers.push_back(&Required(copy->GetComponent<Soldier>()));
        }
        return soldiers;
    }

    static Jiggler& JigglerOf(const Stretcher& stretcher, size_t point) {
        return Required(stretcher.HangingPoints().at(point)->gameObject()->GetComponent<Jiggler>());
    }

    void RunFrames(int count) {
        for (int i = 0; i < count; ++i) engine.RunFrame(frame);
    }
    void RunSeconds(float seconds) { RunFrames(static_cast<int>(std::lround(seconds / frame))); }

    platform::Engine engine;
    platform::LogCapture log;
};

}  // namespace game::testing
