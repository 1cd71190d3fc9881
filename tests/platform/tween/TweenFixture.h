/*
 * Gives each tween test its own engine, hands out new transforms for tweens to move and steps time
 * by a chosen number of equal frames, so a test can work out by hand where a tween should be.
 */
#pragma once
// A real engine driven frame by frame, and fresh objects for tweens to move.

#include "platform/app/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween/Tweens.h"

#include <gtest/gtest.h>

namespace tween_test {

inline constexpr float Frame = 1.0f / 60;

class TweenFixture : public ::testing::Test {
protected:
    platform::Transform& NewTransform(platform::Vector3 position = {}) {
        platform::Transform* transform = platform::GameObject::Create("Tweened")->transform();
        transform->SetLocalPosition(position);
        return *transform;
    }

    // Elapsed time is `count` times `seconds`, so 30 frames at the default step make 0.5 s.
    void RunFrames(int count, float seconds = Frame) {
        for (int i = 0; i < count; ++i) engine.RunFrame(seconds);
    }

    platform::Engine engine;
};

inline void ExpectNear(const platform::Vector3& actual, const platform::Vector3& expected,
                       float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace tween_test
