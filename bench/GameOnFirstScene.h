#pragma once
// The real game on its first scene, with preferences and analytics in memory and nothing echoed to the
// terminal, for benchmarks of whole frames and level entries.

#include "core/Game.h"
#include "core/GameLaunch.h"
#include "platform/app/Engine.h"
#include "platform/app/Log.h"
#include "platform/device/Device.h"
#include "platform/device/MemoryAnalyticsReporter.h"
#include "platform/device/MemoryPreferenceStore.h"

namespace bench {

class GameOnFirstScene {
public:
    static constexpr int MapCount = 5;

    explicit GameOnFirstScene(const platform::EngineSettings& settings)
        : device_({&preferences_, &analytics_, nullptr}), engine_(settings) {
        platform::Log::SetEchoToStandardError(false);
        if (engine_.world().LoadScene("Main")) engine_.RunFrame(1.0f / 60);
    }
    ~GameOnFirstScene() { platform::Log::SetEchoToStandardError(true); }

    game::Game* game() const { return game::Game::Instance(); }
    platform::Engine& engine() { return engine_; }
    // The objects of the live scenes, each with its transform; the templates the game keeps loaded are not
    // counted.
    size_t objectCount() {
        size_t count = 0;
        for (platform::Scene* scene : engine_.world().liveScenes())
            for (platform::GameObject* root : scene->roots())
                count += root->GetComponentsInChildren<platform::Transform>(true).size();
        return count;
    }

    // Frames of the game at 60 a second.
    void PlayFrames(int frames) {
        for (int i = 0; i < frames; ++i) engine_.RunFrame(1.0f / 60);
    }

    // Every entry from now on builds `map`.
    void ChooseMap(int map) {
        game::GameLaunch& launch = *game::GameLaunch::Instance();
        launch.TestOpen = true;
        launch.levelId = map;
    }

    // The map whose entry leaves the most objects.
    int LargestMap() {
        int largest = 1;
        size_t mostObjects = 0;
        for (int map = 1; map <= MapCount; ++map) {
            ChooseMap(map);
            game()->EnterLevel();
            if (objectCount() > mostObjects) {
                mostObjects = objectCount();
                largest = map;
            }
        }
        return largest;
    }

private:
    platform::MemoryPreferenceStore preferences_;
    platform::MemoryAnalyticsReporter analytics_;
    platform::ScopedDevice device_;
    platform::Engine engine_;
};

}  // namespace bench
