#pragma once
// A test with a headless engine on the build's assets, or on a copy of them in a temporary folder that the
// test adds its own files to, run at 60 frames a second.

#include "platform/app/Engine.h"
#include "support/BuildAssets.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

namespace platform::testing {

// The length of a frame of the tests.
inline constexpr float Frame = 1.0f / 60;

class EngineTest : public ::testing::Test {
protected:
    // Starts an engine on the build's assets, in place of any engine before it.
    Engine& StartEngine() { return Start(MEDEVAC_BUILD_ASSETS); }
    // Starts an engine on a copy of the build's assets, to which `Write` adds files.
    Engine& StartEngineOnCopy() {
        std::filesystem::copy(MEDEVAC_BUILD_ASSETS, copy_.path(), std::filesystem::copy_options::recursive);
        return Start(copy_.path());
    }
    // Writes a file into the copied assets, `relative` to their root.
    void Write(const std::string& relative, const std::string& content) { copy_.Write(relative, content); }

    void RunFrames(int count) {
        for (int i = 0; i < count; ++i) engine->RunFrame(Frame);
    }
    void RunSeconds(float seconds) { RunFrames(static_cast<int>(std::lround(seconds / Frame))); }

private:
    Engine& Start(const std::filesystem::path& root) {
        engine.reset();
        engine = std::make_unique<Engine>(AssetSettings(root));
        return *engine;
    }

    TempFolder copy_;  // outlives the engine, which reads from it to the end

protected:
    std::unique_ptr<Engine> engine;
};

}  // namespace platform::testing
