#pragma once
// A headless engine and particle systems set up in code, for the particle tests: a system is configured
// while its object is inactive, so that it starts playing on awake with the settings the test gave it.

#include "platform/app/Engine.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/GameObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace particle_test {

using namespace platform;

class ParticleTest : public ::testing::Test {
protected:
    static constexpr float frame = 1.0f / 60;

    // A system whose particles stay where they are born and live for a long time, emitting nothing unless
    // `configure` says so.
    ParticleSystem* MakeSystem(const std::function<void(ParticleSystem&)>& configure, const char* name = "Sparks") {
        GameObject* object = GameObject::Create(name);
        object->SetActive(false);
        auto* system = object->AddComponent<ParticleSystem>();
        system->main.startLifetime = {100, 100};
        system->main.startSpeed = {0, 0};
        system->emission.rateOverTime = 0;
        system->shape.shapeType = ParticleSystemShapeType::Sphere;
        system->shape.radius = 0;
        configure(*system);
        object->SetActive(true);
        return system;
    }

    void RunFrames(int count) {
        for (int i = 0; i < count; ++i) engine.RunFrame(frame);
    }
    // Frames for `seconds` of game time, rounded to whole frames.
    void RunSeconds(float seconds) { RunFrames(static_cast<int>(std::lround(seconds / frame))); }

    Engine engine;
};

}  // namespace particle_test
