#pragma once
// A running headless engine and a record of the log, for the game-core tests.

#include "platform/app/Engine.h"
#include "platform/app/Log.h"
#include "support/Required.h"

#include <gtest/gtest.h>


namespace game::testing {

using platform::testing::Required;

class CoreFixture : public ::testing::Test {
protected:
    static constexpr float frame = 1.0f / 60;

    void RunFrames(int count) {
        for (int i = 0; i < count; ++i) engine.RunFrame(frame);
    }
    // Runs frames for about `seconds` of frame time, rounded to whole frames.
    void RunSeconds(float seconds) { RunFrames(static_cast<int>(seconds / frame + 0.5f)); }


    platform::Engine engine;
    platform::LogCapture log;
};

}  // namespace game::testing
