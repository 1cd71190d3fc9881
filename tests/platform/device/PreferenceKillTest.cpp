// Kills a process that is writing preferences at random moments and checks that every write it finished
// survived and the file was never left damaged.

#include "platform/app/Log.h"
#include "platform/device/FilePreferenceStore.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <random>
#include <thread>

namespace platform {
namespace {

using testing::TempFolder;

const std::array<std::string, 3> kKeys = {"GOLD", "LEVELID", "LASTLEVELID"};
constexpr int32_t kMaxBurst = 100000;  // far more than a kill lets through

// The child: write i-th value first + i under the keys in turn, and report i once SetInt has returned.
[[noreturn]] void WriteUntilKilled(const std::filesystem::path& path, int32_t first, int reportPipe) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    Log::SetEchoToStandardError(false);
    FilePreferenceStore store(path);
    for (int32_t i = 0; i < kMaxBurst; ++i) {
        store.SetInt(kKeys[static_cast<size_t>(i) % kKeys.size()], first + i);
        if (::write(reportPipe, &i, sizeof i) != sizeof i) break;
    }
    ::_exit(0);
}

bool ReadReport(int pipe, int32_t& report) {
    size_t got = 0;
    auto* bytes = reinterpret_cast<char*>(&report);
    while (got < sizeof report) {
        ssize_t count = ::read(pipe, bytes + got, sizeof report - got);
        if (count <= 0) return false;
        got += static_cast<size_t>(count);
    }
    return true;
}

TEST(PreferenceKill, EveryFinishedWriteSurvivesAKillAtAnyMoment) {
    constexpr int kKills = 200;
    TempFolder folder;
    auto path = folder / "prefs.json";
    std::array<int32_t, kKeys.size()> written{};  // per key, the last value known to be written (0: none yet)
    std::mt19937 random(20240501);
    std::uniform_int_distribution<int> reportsBeforeKill(0, 5);
    std::uniform_int_distribution<int> delayMicroseconds(0, 2500);
    auto started = std::chrono::steady_clock::now();

    for (int kill = 0; kill < kKills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        const int32_t first = kill * kMaxBurst + 1;
        int reports[2];
        ASSERT_EQ(0, ::pipe(reports));
        pid_t child = ::fork();
        ASSERT_NE(-1, child);
        if (child == 0) {
            ::close(reports[0]);
            WriteUntilKilled(path, first, reports[1]);
        }
        ::close(reports[1]);

        int32_t count = 0;
        int32_t report = 0;
        for (int wanted = reportsBeforeKill(random); count < wanted && ReadReport(reports[0], report);
             ++count)
            ASSERT_EQ(count, report);
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(child, ::waitpid(child, &status, 0));
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ended before the kill";
        // Reports still in the pipe were written before the kill too.
        for (; ReadReport(reports[0], report); ++count) ASSERT_EQ(count, report);
        ::close(reports[0]);

        for (int32_t i = 0; i < count; ++i) written[static_cast<size_t>(i) % kKeys.size()] = first + i;
        // The write after the last report may have finished without being reported.
        const size_t inFlightKey = static_cast<size_t>(count) % kKeys.size();

        LogCapture log;
        FilePreferenceStore store(path);
        ASSERT_TRUE(log.lines().empty()) << log.lines().front().text;
        for (size_t key = 0; key < kKeys.size(); ++key) {
            int32_t value = store.GetInt(kKeys[key], 0);
            if (key == inFlightKey && value == first + count) written[key] = value;
            ASSERT_EQ(written[key], value) << kKeys[key] << " after " << count << " reported writes";
        }
    }

    auto elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("%d kills in %.2f s\n", kKills, elapsed);
    RecordProperty("seconds", std::to_string(elapsed));
    for (const std::string& name : folder.Names())
        EXPECT_TRUE(name == "prefs.json" || name == "prefs.json.tmp") << name;
}

}  // namespace
}  // namespace platform
