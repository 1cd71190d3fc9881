// The player's switches as the preference store holds them: on unless stored as 0, each under its own key,
// and kept in the store's file from one start to the next.

#include "core/Settings.h"
#include "platform/app/Log.h"
#include "platform/device/Device.h"
#include "platform/device/FilePreferenceStore.h"
#include "platform/device/MemoryPreferenceStore.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace game {
namespace {

using Switch = Settings::Switch;

TEST(Settings, OnUnlessStoredAsZeroAndEachUnderItsOwnKey) {
    struct Stored {
        std::optional<int32_t> value;  // none: no key
        bool on;
    };
    const std::vector<Stored> cases = {{std::nullopt, true}, {1, true}, {0, false}, {7, true}, {-1, true},
                                       {std::numeric_limits<int32_t>::min(), true}};
    for (Switch which : {Switch::Haptics, Switch::Sound, Switch::Music}) {
        for (const Stored& stored : cases) {
            SCOPED_TRACE(std::string(Settings::KeyOf(which)) + " " + (stored.value ? std::to_string(*stored.value) : "none"));
            platform::MemoryPreferenceStore preferences;
            platform::ScopedDevice device({&preferences, nullptr, nullptr});
            if (stored.value) preferences.SetInt(Settings::KeyOf(which), *stored.value);
            EXPECT_EQ(Settings::IsOn(which), stored.on);
            for (Switch other : {Switch::Haptics, Switch::Sound, Switch::Music}) {
                if (other == which) continue;
                EXPECT_TRUE(Settings::IsOn(other)) << Settings::KeyOf(other);
            }
        }
    }
}

TEST(Settings, AHapticsSwitchIsKeptInTheStoresFileForTheNextStart) {
    platform::testing::TempFolder dir;
    {
        platform::FilePreferenceStore preferences(dir / "prefs.json");
        platform::ScopedDevice device({&preferences, nullptr, nullptr});
        Settings::Set(Switch::Haptics, false);  // haptics only: applying it needs no running engine
    }
    platform::FilePreferenceStore preferences(dir / "prefs.json");
    platform::ScopedDevice device({&preferences, nullptr, nullptr});
    EXPECT_FALSE(Settings::IsOn(Switch::Haptics));
    EXPECT_TRUE(Settings::IsOn(Switch::Sound));
}

}  // namespace
}  // namespace game
