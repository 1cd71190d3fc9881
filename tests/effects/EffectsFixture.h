#pragma once
// A headless engine on the game's built assets, for the feedback-effect tests, with the effect templates
// instantiated as the game does it.

#include "platform/app/Engine.h"
#include "platform/app/Log.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/GameObject.h"
#include "support/BuildAssets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>

namespace game::testing {

class EffectsFixture : public ::testing::Test {
protected:
    static constexpr float frame = 1.0f / 60;

    EffectsFixture() : engine(platform::testing::BuildAssetSettings()) {}

    // A new instance of the effect template at `path`, playing on awake; throws when it does not load.
    platform::ParticleSystem& InstantiateEffect(const std::string& path) {
        auto* prefab = platform::Resources::Load<platform::GameObject>(path);
        if (!prefab) throw std::runtime_error("the effect template '" + path + "' does not load");
        auto* system = platform::Instantiate(prefab)->GetComponent<platform::ParticleSystem>();
        if (!system) throw std::runtime_error("the effect template '" + path + "' has no particle system");
        return *system;
    }

    void RunFrames(int count) {
        for (int i = 0; i < count; ++i) engine.RunFrame(frame);
    }
    void RunSeconds(float seconds) { RunFrames(static_cast<int>(std::lround(seconds / frame))); }

    platform::Engine engine;
    platform::LogCapture log;
};

}  // namespace game::testing
