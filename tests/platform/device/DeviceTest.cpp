/*
 * Exercises the static Device accessors, the scopes that swap the services behind them, the
 * desktop services that write to disk, and the choice of the data folder. A ScopedDevice installs
 * services for its own lifetime and then restores the earlier ones, so scopes must nest and
 * whatever they point to must outlive them. The tests write through Device and afterwards look at
 * the stores, reports or files directly to see where the data went. LogCapture and TempFolder keep
 * log lines and files apart for each test.
 */
#include "platform/app/Log.h"
#include "platform/device/DataDirectory.h"
#include "platform/device/DesktopDevice.h"
#include "platform/device/Device.h"
#include "platform/device/MemoryAnalyticsReporter.h"
#include "platform/device/MemoryPreferenceStore.h"
#include "platform/device/RecordingAndroidBridge.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace platform {
namespace {

using testing::TempFolder;

TEST(Device, WithNothingInstalledPreferencesLiveInMemoryAndTheOtherServicesDoNothing) {
    LogCapture log;
    Device::preferences().SetInt("DEVICE_TEST_FALLBACK", 4);
    EXPECT_EQ(4, Device::preferences().GetInt("DEVICE_TEST_FALLBACK", 0));
    // The accessors are static, so a value left here could be seen by later tests in the same
    // process.
    Device::preferences().DeleteKey("DEVICE_TEST_FALLBACK");
    Device::analytics().LevelStarted("1");
    Device::analytics().LevelFinished(true, 100, "1");
    EXPECT_FALSE(Device::android().NewObject("com.qrn.vibrate.VibratorTool"));
    // An empty JavaObject is accepted as the target and the call yields null, so the empty result
    // of NewObject can be used without a check.
    EXPECT_EQ(JavaValue(nullptr),
              Device::android().CallMethod(JavaObject{}, "setVibrator", {nullptr, int64_t{5}}));
    EXPECT_TRUE(log.lines().empty());
}

TEST(Device, AScopedInstallerReplacesTheServicesAndPutsTheOldOnesBack) {
    // Addresses are remembered rather than values, so the last checks prove that the very same
    // objects come back.
    PreferenceStore* fallbackPreferences = &Device::preferences();
    AnalyticsReporter* fallbackAnalytics = &Device::analytics();
    AndroidBridge* fallbackAndroid = &Device::android();

    MemoryPreferenceStore outerStore, innerStore;
    MemoryAnalyticsReporter analytics;
    RecordingAndroidBridge android;
    {
        ScopedDevice outer({&outerStore, &analytics, &android});
        EXPECT_EQ(&outerStore, &Device::preferences());
        EXPECT_EQ(&analytics, &Device::analytics());
        EXPECT_EQ(&android, &Device::android());
        {
            // Naming one service replaces that one alone: the other two stay those of the outer
            // scope and do not drop back to the fallbacks.
            ScopedDevice inner({.preferences = &innerStore});
            EXPECT_EQ(&innerStore, &Device::preferences());
            EXPECT_EQ(&analytics, &Device::analytics());
            EXPECT_EQ(&android, &Device::android());
            Device::preferences().SetInt("GOLD", 8);
            Device::analytics().LevelStarted("2");
        }
        EXPECT_EQ(&outerStore, &Device::preferences());
    }
    EXPECT_EQ(fallbackPreferences, &Device::preferences());
    EXPECT_EQ(fallbackAnalytics, &Device::analytics());
    EXPECT_EQ(fallbackAndroid, &Device::android());
    // GOLD was set while the inner scope was active, so it is in innerStore alone, while the
    // report went through to the outer scope's reporter.
    EXPECT_EQ(8, innerStore.GetInt("GOLD", 0));
    EXPECT_FALSE(outerStore.HasKey("GOLD"));
    EXPECT_EQ(1u, analytics.reports().size());
}

TEST(DesktopDevice, KeepsItsFilesInTheGivenFolderCreatingIt) {
    TempFolder folder;
    auto data = folder / "nested" / "data";
    {
        // Declared before the scope, so it is destroyed after it and the installed services stay
        // valid until they are uninstalled.
        DesktopDevice desktop(data);
        ScopedDevice device(desktop.services());
        Device::preferences().SetInt("LEVELID", 2);
        Device::analytics().LevelStarted("2");
        EXPECT_TRUE(Device::android().NewObject("com.qrn.vibrate.VibratorTool"));
    }
    EXPECT_TRUE(std::filesystem::exists(data / DataDirectory::kPreferencesFile));
    EXPECT_TRUE(std::filesystem::exists(data / DataDirectory::kAnalyticsFile));
    DesktopDevice restarted(data);
    ScopedDevice device(restarted.services());
    // The default is 1, so reading 2 shows that the value came from the file of the first run.
    EXPECT_EQ(2, Device::preferences().GetInt("LEVELID", 1));
}

TEST(DesktopDevice, WithoutADataFolderTheGameGoesOnInMemory) {
    TempFolder folder;
    testing::WriteBytes(folder / "file", "not a folder");
    // A path that runs through a regular file cannot be created even with root rights, which
    // removing write permission would not ensure.
    auto data = folder / "file" / "data";
    LogCapture log;
    DesktopDevice desktop(data);
    ScopedDevice device(desktop.services());
    Device::preferences().SetInt("GOLD", 3);
    Device::analytics().LevelStarted("1");
    EXPECT_EQ(3, Device::preferences().GetInt("GOLD", 0));
    // Preferences and analytics both lose their file, yet the whole device gives one warning.
    ASSERT_EQ(1u, log.lines().size());
    EXPECT_EQ(LogLevel::Warning, log.lines()[0].level);
    EXPECT_NE(std::string::npos, log.lines()[0].text.find(testing::Quoted(data))) << log.lines()[0].text;
}

// Points the user's data folder somewhere else while it lives.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const std::string& value) : name_(name) {
        // The old value is copied because setenv may invalidate the pointer that getenv returned.
        // An empty optional means the variable was not set, which differs from being set to an
        // empty string.
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnvironment() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    // Just the pointer is kept, so the name must outlive this object; a string literal does.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(DataDirectory, DefaultsToTheGamesFolderInTheUsersDataFolder) {
    TempFolder folder;
    ScopedEnvironment dataHome("XDG_DATA_HOME", folder.path().string());
    std::string error;
    auto data = DataDirectory::Resolve({}, error);
    ASSERT_TRUE(data) << error;
    // equivalent is true only for two paths to one existing folder, so this also proves that
    // Resolve created it.
    EXPECT_TRUE(std::filesystem::equivalent(folder / "medevac" / "MedevacDash", *data));
}

TEST(DataDirectory, AGivenFolderIsUsedAsGivenAndCreated) {
    TempFolder folder;
    std::string error;
    auto data = DataDirectory::Resolve(folder / "a" / "b", error);
    ASSERT_TRUE(data) << error;
    EXPECT_EQ(folder / "a" / "b", *data);
    EXPECT_TRUE(std::filesystem::is_directory(*data));
}

TEST(DataDirectory, AFolderThatCannotBeMadeIsAnErrorNamingIt) {
    TempFolder folder;
    testing::WriteBytes(folder / "file", "");
    // The first path is itself a file, the second has a file as its parent; both must fail, and
    // the error must name the path that was asked for.
    for (const auto& path : {folder / "file", folder / "file" / "data"}) {
        std::string error;
        EXPECT_FALSE(DataDirectory::Resolve(path, error)) << path;
        EXPECT_NE(std::string::npos, error.find(testing::Quoted(path))) << error;
    }
}

}  // namespace
}  // namespace platform
