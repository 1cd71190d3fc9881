/*
 * Checks how the data service caches integers over the preference store, what its reset touches
 * and what it sends for a vibration. One table of keys, accessors and defaults drives the caching
 * tests, so the same rules are proved for each listed property. The tests change the store behind
 * the service's back to tell a cached value from a fresh read. The last test does without the
 * fixture, because it needs two engines one after the other on the same file.
 */
#include "core/CoreFixture.h"
#include "core/DataManager.h"
#include "platform/device/Device.h"
#include "platform/device/FilePreferenceStore.h"
#include "platform/device/MemoryPreferenceStore.h"
#include "platform/device/RecordingAndroidBridge.h"
#include "support/TempFolder.h"
#include "platform/scene/GameObject.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace game::testing {
namespace {

// One property: its key in the store, its getter and setter, and what it reads on an empty store.
struct Property {
    std::string key;
    // Plain function pointers are enough here because the lambdas in the table capture nothing.
    int32_t (*get)(DataManager&);
    void (*set)(DataManager&, int32_t);
    int32_t absent;
};

const std::vector<Property> properties = {
    {"GOLD", [](DataManager& data) { return data.Gold(); },
     [](DataManager& data, int32_t value) { data.SetGold(value); }, 0},
    {"LEVELID", [](DataManager& data) { return data.LevelId(); },
     [](DataManager& data, int32_t value) { data.SetLevelId(value); }, 1},
    {"LASTLEVELID", [](DataManager& data) { return data.LastLevelId(); },
     [](DataManager& data, int32_t value) { data.SetLastLevelId(value); }, 1},
};

class DataManagerTest : public CoreFixture {
protected:
    platform::MemoryPreferenceStore store;
    platform::RecordingAndroidBridge android;
    // The device holds pointers to the store and the bridge, so it is declared after them and
    // destroyed before them. The service below comes last, when the device is already in place.
    platform::ScopedDevice device{{.preferences = &store, .android = &android}};
    DataManager& data = Required(DataManager::Instance());
};

TEST_F(DataManagerTest, AnEmptyStoreReadsTheDefaultsAndStaysEmpty) {
    for (const Property& property : properties) {
        EXPECT_EQ(property.get(data), property.absent) << property.key;
        EXPECT_EQ(property.get(data), property.absent) << property.key << ", read again";
    }
    // Reading a default must not write it back.
    EXPECT_TRUE(store.values().empty());
}

// The loop stores each key only after the keys before it have been read, so this also shows that
// each property is cached on its own.
TEST_F(DataManagerTest, ReadsTheStoreOnFirstUseOnlyAndDoesNotSeeLaterChanges) {
    for (const Property& property : properties) {
        SCOPED_TRACE(property.key);
        // Stored after the service was made, before the first read: the read is lazy and sees it.
        store.SetInt(property.key, 4);
        EXPECT_EQ(property.get(data), 4);
        store.SetInt(property.key, 9);
        EXPECT_EQ(property.get(data), 4);
    }
}

TEST_F(DataManagerTest, AWriteGoesToTheStoreAtOnceAndIsWhatReadsGiveFromThenOn) {
    for (const Property& property : properties) {
        SCOPED_TRACE(property.key);
        property.set(data, 23);
        // The fallback of -100 would show up if the write had not reached the store.
        EXPECT_EQ(store.GetInt(property.key, -100), 23);
        store.SetInt(property.key, 5);
        EXPECT_EQ(property.get(data), 23) << "the written value is the cached one";
    }
}

// The cache uses -1 as its mark for a value not yet read. A stored -1 therefore leaves the mark in
// place, and the next read goes to the store again and finds 6.
TEST_F(DataManagerTest, AStoredMinusOneCountsAsNotReadAndIsReadAgain) {
    for (const Property& property : properties) {
        SCOPED_TRACE(property.key);
        store.SetInt(property.key, -1);
        EXPECT_EQ(property.get(data), -1);
        store.SetInt(property.key, 6);
        EXPECT_EQ(property.get(data), 6);
    }
}

TEST_F(DataManagerTest, ResetClearsTheMultiplierOnly) {
    data.SetGold(350);
    data.SetLevelId(4);
    data.SetLastLevelId(3);
    data.mult = 2.5f;
    // A copy taken before the reset, to compare the whole store with afterwards.
    const platform::PreferenceValues stored = store.values();

    data.reset();

    EXPECT_EQ(data.mult, 0.0f);
    EXPECT_EQ(data.Gold(), 350);
    EXPECT_EQ(data.LevelId(), 4);
    EXPECT_EQ(data.LastLevelId(), 3);
    EXPECT_EQ(store.values(), stored);
}

TEST_F(DataManagerTest, ResetClearsTheRegisteredInstanceWhicheverItIsCalledOn) {
    // Not created yet, so not registered: a second DataManager on an inactive object.
    platform::GameObject* holder = platform::GameObject::Create("Spare");
    holder->SetActive(false);
    DataManager* spare = holder->AddComponent<DataManager>();
    ASSERT_NE(spare, nullptr);
    ASSERT_EQ(DataManager::Instance(), &data);
    data.mult = 1.7f;
    spare->mult = 3.0f;
    spare->reset();
    // The call on the spare clears the 1.7 of the registered instance and leaves the spare's own
    // 3.0 alone.
    EXPECT_EQ(data.mult, 0.0f);
    EXPECT_EQ(spare->mult, 3.0f);
}

TEST_F(DataManagerTest, SetVibratorSendsOnePulseOfTheIntensity) {
    data.SetVibrator(0.5f);
    ASSERT_EQ(android.calls().size(), 4u);
    // The third of the four calls is the pulse. Its first argument is what the second call
    // returned, and the intensity 0.5 arrives as the 64-bit integer 5.
    const platform::AndroidCall& pulse = android.calls()[2];
    EXPECT_EQ(pulse.member, "setVibrator");
    EXPECT_EQ(pulse.arguments, (platform::JavaArguments{android.calls()[1].result, int64_t{5}}));
}

TEST(DataManagerRestart, ALevelIdWrittenInOneRunIsReadInTheNext) {
    platform::testing::TempFolder folder;
    const std::filesystem::path file = folder / "preferences.json";
    {
        platform::FilePreferenceStore store(file);
        platform::ScopedDevice device({.preferences = &store});
        platform::Engine engine;
        DataManager* data = DataManager::Instance();
        ASSERT_NE(data, nullptr);
        ASSERT_EQ(data->LevelId(), 1);
        // The value 2 differs from the default of 1, so the second run cannot pass by reading a
        // default.
        data->SetLevelId(2);
    }
    platform::FilePreferenceStore store(file);
    platform::ScopedDevice device({.preferences = &store});
    platform::Engine engine;
    DataManager* data = DataManager::Instance();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->LevelId(), 2);
    EXPECT_EQ(data->Gold(), 0);
}

}  // namespace
}  // namespace game::testing
