#pragma once
// What the player keeps between runs, as properties that read the store once and write through at once,
// and the reward multiplier reached in the current level.
//
// The properties are getter/setter pairs: Gold() / SetGold(value), LevelId() / SetLevelId(value),
// LastLevelId() / SetLastLevelId(value). They reach the store through the registered SaveManager; when
// there is none (during shutdown) a read gives the cached value and a write only caches.

#include "core/SceneSingleton.h"

#include <cstdint>

namespace game {

class DataManager final : public SceneSingleton<DataManager> {
    PLATFORM_COMPONENT(DataManager)

public:
    // A cached value that has not been read from the store yet.
    static constexpr int32_t NotRead = -1;

    // The multiplier of the finish platform reached in this level; never stored.
    float mult = 0;

    // The player's gold; 0 until some is stored.
    int32_t Gold();
    void SetGold(int32_t value);
    // The sequential number of the level to play next; 1 until one is stored.
    int32_t LevelId();
    void SetLevelId(int32_t value);
    // The map picked at random for the last level above 5; 1 until one is stored.
    int32_t LastLevelId();
    void SetLastLevelId(int32_t value);

    // Clears `mult` of the registered DataManager, and nothing else.
    void reset();

    // One haptic pulse, Vibrator::SetVibrator(Intensity).
    void SetVibrator(float Intensity);

    void VisitFields(platform::FieldVisitor& v) override;

private:
    // The values last read from or written to the store. A stored -1 reads as NotRead, so it is read
    // again on every access.
    int32_t gold = NotRead;
    int32_t levelId = NotRead;
    int32_t lastLevelId = NotRead;
};

}  // namespace game
