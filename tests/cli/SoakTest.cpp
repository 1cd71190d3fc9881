// Short soaks of the real game from the command line: the bot and the chaos fingers play levels on the
// shipped maps while every level entry is checked.

#include "support/RunCommand.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::testing::RunMedevac;
using platform::testing::RunResult;
using platform::testing::TempFolder;

TEST(Soak, TheBotAndTheChaosFingersLeaveNothingBehindLevelAfterLevel) {
    struct Case {
        const char* how;
        const char* stops;
    };
    // Level 8 on: every entry is a random map. The chaos fingers may never leave a level; the frames stop them.
    for (Case c : {Case{"--bot --level 8 --levels 4", "--frames 20000"}, Case{"--chaos --levels 3", "--frames 6000"}}) {
        SCOPED_TRACE(c.how);
        TempFolder dir;
        RunResult result = RunMedevac(std::string("--headless --soak --seed 5 ") + c.how + " " + c.stops + " --assets " +
                                      MEDEVAC_BUILD_ASSETS + " --data-dir " + (dir / "data").string());
        EXPECT_EQ(result.exitCode, 0) << result.output;
        EXPECT_NE(result.output.find("every check held"), std::string::npos) << result.output;
    }
}

}  // namespace
