#pragma once
// The real game, headless: the first scene "Main" on the build's assets, with preferences and analytics kept
// in memory, run frame by frame. A GameSession is one run of the game; GameFixture gives a test one.

#include "core/DataManager.h"
#include "core/EventManager.h"
#include "core/Game.h"
#include "core/GameLaunch.h"
#include "platform/app/Engine.h"
#include "platform/app/Log.h"
#include "platform/device/Device.h"
#include "platform/device/MemoryAnalyticsReporter.h"
#include "platform/device/MemoryPreferenceStore.h"
#include "support/BuildAssets.h"
#include "support/Required.h"

#include <gtest/gtest.h>

#include <cmath>

namespace game::testing {

using platform::testing::Required;

class GameSession {
public:
    static constexpr float frame = 1.0f / 60;

    GameSession() : device({&preferences, &analytics, nullptr}), engine(platform::testing::BuildAssetSettings()) {}

    // Builds the first scene, whose bootstrap creates the services; the first level is entered on the next
    // frame.
    void LoadFirstScene() {
        if (!engine.world().LoadScene("Main")) throw std::runtime_error("the first scene does not load");
    }
    // The first scene and its first frame: level entered, waiting for the first touch.
    void StartGame() {
        LoadFirstScene();
        RunFrames(1);
    }

    void RunFrames(int count) {
        for (int i = 0; i < count; ++i) engine.RunFrame(frame);
    }
    void RunSeconds(float seconds) { RunFrames(static_cast<int>(std::lround(seconds / frame))); }

    static Game& TheGame() { return Required(Game::Instance()); }
    static DataManager& Data() { return Required(DataManager::Instance()); }
    static EventManager& Bus() { return Required(EventManager::Instance()); }
    static GameLaunch& Launch() { return Required(GameLaunch::Instance()); }

    // The listeners registered on the bus, over every type.
    static size_t ListenerCount() {
        size_t count = 0;
        for (const auto& [type, listeners] : Bus().dicHandler) count += listeners->size();
        return count;
    }


    platform::MemoryPreferenceStore preferences;
    platform::MemoryAnalyticsReporter analytics;
    platform::ScopedDevice device;
    platform::Engine engine;
    platform::LogCapture log;
};

class GameFixture : public ::testing::Test, public GameSession {};

}  // namespace game::testing
