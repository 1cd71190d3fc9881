/*
 * Checks when a delayed callback runs, and that it is dropped when its host goes away first. The
 * tests start a delay on a Host component, step the engine by hand and read the counter that the
 * callback raises. Waiting is measured in scaled game time, while the fixture's steps are real
 * frame time.
 */
#include "core/BehaviourExtensions.h"
#include "core/CoreFixture.h"
#include "platform/app/Time.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace game::testing {
namespace {

class Host final : public platform::Behaviour {
    PLATFORM_COMPONENT(Host)

public:
    std::function<void()> onFirstUpdate;

    void Update() override {
        // The member is emptied before the call, so the function runs in one Update only.
        if (onFirstUpdate) std::exchange(onFirstUpdate, nullptr)();
    }
};

class DelayTest : public CoreFixture {
protected:
    Host& NewHost() { return *platform::GameObject::Create("Host")->AddComponent<Host>(); }
    void DelayCount(Host& host, float seconds) {
        BehaviourExtensions::Delay(host, seconds, [this] { ++runs; });
    }

    int runs = 0;
};

TEST_F(DelayTest, RunsOnceWhenItsGameTimeHasPassed) {
    struct Case {
        float timeScale;
        float realSecondsUntilDue;
    };
    // At time scale 0.5 one game second takes 2.0 real seconds: the count is still 0 after 1.9 and
    // is 1 after 2.1.
    for (const Case& row : std::vector<Case>{{1.0f, 1.0f}, {0.5f, 2.0f}}) {
        SCOPED_TRACE(row.timeScale);
        platform::Time::SetTimeScale(row.timeScale);
        runs = 0;
        DelayCount(NewHost(), 1.0f);
        RunSeconds(row.realSecondsUntilDue - 0.1f);
        EXPECT_EQ(runs, 0);
        RunSeconds(0.2f);
        EXPECT_EQ(runs, 1);
        RunSeconds(1.0f);
        EXPECT_EQ(runs, 1);
    }
}

TEST_F(DelayTest, ZeroSecondsRunsInALaterFrameNeverWithinTheCall) {
    DelayCount(NewHost(), 0);
    EXPECT_EQ(runs, 0);
    RunFrames(1);
    EXPECT_EQ(runs, 1);

    // Started from Update, before the frame's routines run: still not in that frame.
    runs = 0;
    Host& host = NewHost();
    host.onFirstUpdate = [&] { DelayCount(host, 0); };
    RunFrames(1);
    // The first frame runs Update, which starts the delay; the callback follows in the second.
    EXPECT_EQ(runs, 0);
    RunFrames(1);
    EXPECT_EQ(runs, 1);
}

TEST_F(DelayTest, NeverRunsWhenItsHostGoesFirst) {
    struct Case {
        const char* what;
        std::function<void(Host&)> halfWay;
    };
    const std::vector<Case> cases = {
        {"object destroyed", [](Host& host) { platform::Destroy(host.gameObject()); }},
        {"object destroyed at once", [](Host& host) { platform::DestroyImmediate(host.gameObject()); }},
        {"component destroyed", [](Host& host) { platform::Destroy(&host); }},
        {"object deactivated", [](Host& host) { host.gameObject()->SetActive(false); }},
        {"object deactivated and active again",
         [](Host& host) {
             // Deactivation ends the delay for good, and activating the object again does not
             // resume it.
             host.gameObject()->SetActive(false);
             host.gameObject()->SetActive(true);
         }},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        runs = 0;
        Host& host = NewHost();
        DelayCount(host, 1.0f);
        RunSeconds(0.5f);
        row.halfWay(host);
        // This brings the total to 2.0 seconds, well past the 1.0 at which the callback was due.
        RunSeconds(1.5f);
        EXPECT_EQ(runs, 0);
    }
}

}  // namespace
}  // namespace game::testing
