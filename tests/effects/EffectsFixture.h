#pragma once
// A headless engine on the game's built assets, for the feedback-effect tests, with the effect templates
// instantiated as the game does it.

#include "platform/app/Log.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/GameObject.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace game::testing {

using platform::testing::Frame;

class EffectsFixture : public platform::testing::EngineTest {
protected:
    EffectsFixture() { StartEngine(); }

    // A new instance of the effect template at `path`, playing on awake; throws when it does not load.
    platform::ParticleSystem& InstantiateEffect(const std::string& path) {
        auto* prefab = platform::Resources::Load<platform::GameObject>(path);
        if (!prefab) throw std::runtime_error("the effect template '" + path + "' does not load");
        auto* system = platform::Instantiate(prefab)->GetComponent<platform::ParticleSystem>();
        if (!system) throw std::runtime_error("the effect template '" + path + "' has no particle system");
        return *system;
    }

    platform::LogCapture log;
};

}  // namespace game::testing
