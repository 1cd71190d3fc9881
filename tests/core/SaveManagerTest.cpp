/*
 * Checks that the save service passes its numbers straight through to the preference store, each
 * under its own key. Every test gets an empty in-memory store, installed as the device's
 * preferences, and loops over a table that pairs a key with its write function, read function and
 * default. The service's answers are checked beside the store's raw contents, so a value saved
 * under the wrong key is caught.
 */
#include "core/CoreFixture.h"
#include "core/SaveManager.h"
#include "platform/device/Device.h"
#include "platform/device/MemoryPreferenceStore.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace game::testing {
namespace {

// One stored value: its key, its operations and what it reads when the key is absent.
struct StoredValue {
    std::string key;
    // Plain function pointers suffice because the lambdas in the table capture nothing.
    void (*write)(SaveManager&, int32_t);
    int32_t (*get)(const SaveManager&);
    int32_t absent;
};

const std::vector<StoredValue> storedValues = {
    {"GOLD", [](SaveManager& save, int32_t value) { save.WriteGold(value); },
     [](const SaveManager& save) { return save.GetGold(); }, 0},
    {"LEVELID", [](SaveManager& save, int32_t value) { save.WriteLevelId(value); },
     [](const SaveManager& save) { return save.GetLevelId(); }, 1},
    {"LASTLEVELID", [](SaveManager& save, int32_t value) { save.WriteLastLevelId(value); },
     [](const SaveManager& save) { return save.GetLastLevelId(); }, 1},
};

class SaveManagerTest : public CoreFixture {
protected:
    // Declared before the device, which keeps its address, so the store is built first and
    // destroyed last.
    platform::MemoryPreferenceStore store;
    platform::ScopedDevice device{{.preferences = &store}};
    SaveManager& save = Required(SaveManager::Instance());
};

TEST_F(SaveManagerTest, AbsentKeysReadTheirDefaultsAndReadingStoresNothing) {
    for (const StoredValue& value : storedValues) EXPECT_EQ(value.get(save), value.absent) << value.key;
    // A default must be returned without being saved.
    EXPECT_TRUE(store.values().empty());
}

TEST_F(SaveManagerTest, EachValueIsWrittenUnderItsOwnKeyAndReadBack) {
    for (const StoredValue& value : storedValues) {
        SCOPED_TRACE(value.key);
        // The default is among the values to show that writing it really stores it; -1 and the two
        // limits show that nothing is clamped.
        for (int32_t written : {7, value.absent, -1, std::numeric_limits<int32_t>::min(),
                                std::numeric_limits<int32_t>::max()}) {
            platform::PreferenceValues before = store.values();
            value.write(save, written);
            EXPECT_EQ(value.get(save), written);
            // Only this key changed.
            before[value.key] = written;
            EXPECT_EQ(store.values(), before);
        }
    }
}

TEST_F(SaveManagerTest, ReadsWhatAnythingElseStored) {
    // Nothing is cached here: a value stored behind the service's back is read at once.
    for (const StoredValue& value : storedValues) {
        value.write(save, 3);
        store.SetInt(value.key, 42);
        EXPECT_EQ(value.get(save), 42) << value.key;
    }
}

}  // namespace
}  // namespace game::testing
