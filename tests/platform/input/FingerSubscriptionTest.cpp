// Subscriptions changing while fingers are reported, throwing handlers, and handlers owned by behaviours.

#include "FingerLog.h"

#include "platform/app/Engine.h"
#include "platform/app/Log.h"
#include "platform/input/QueuedFingers.h"
#include "platform/input/TouchInput.h"
#include "platform/scene/GameObject.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace platform {
namespace {

using input_test::FingerLog;
using Lines = std::vector<std::string>;

// The tests pass this length to each RunFrame, and the frame numbers in the expected lines count
// those calls from 1.
constexpr float Frame = 1.0f / 60;

class FingerSubscriptions : public ::testing::Test {
protected:
    // One finger that touches down before frame 1 and stays.
    void SetUp() override { fingers.Press({}, Vector2(100, 200)); }

    // The order of the members matters. The engine comes first because the two references below
    // are obtained through it, and the log comes last so that the subscriptions it holds end
    // before the engine does.
    Engine engine;
    TouchInput& input = engine.service<TouchInput>();
    // The engine's input takes ownership of the source; the reference is kept so that tests can
    // press and release fingers.
    QueuedFingers& fingers = input.AddSource(std::make_unique<QueuedFingers>());
    FingerLog log;
};

TEST_F(FingerSubscriptions, AHandlerThatUnsubscribesItselfOrALaterOneMidReportIsNotCalledAgain) {
    // The tokens are declared before the handlers because the first handler reaches them by
    // reference, including second, which is assigned later.
    FingerSubscription first, second, third;
    first = input.Subscribe(FingerEvent::Update, [&](const Finger&) {
        log.lines.push_back("first");
        // Frame 1 calls all three. In frame 2 the first handler removes itself and the second,
        // which is then skipped although the report is already under way, and the third still
        // runs. Frame 3 calls the third alone, which makes six entries.
        if (Time::frameCount() == 2) {
            first.Unsubscribe();
            second.Unsubscribe();
        }
    });
    second = input.Subscribe(FingerEvent::Update, [&](const Finger&) { log.lines.push_back("second"); });
    third = input.Subscribe(FingerEvent::Update, [&](const Finger&) { log.lines.push_back("third"); });
    for (int i = 0; i < 3; ++i) engine.RunFrame(Frame);
    EXPECT_EQ((Lines{"first", "second", "third", "first", "third", "third"}), log.lines);
}

TEST_F(FingerSubscriptions, AHandlerSubscribedMidReportHearsFromTheNextReportOn) {
    FingerSubscription late;
    FingerSubscription down = input.Subscribe(FingerEvent::Down, [&](const Finger&) {
        log.lines.push_back("down");
        // The token is stored outside the handler, since a local one would end the new
        // subscription on return.
        late = input.Subscribe(FingerEvent::Update, log.Writer("late", FingerEvent::Update));
        // This adds a handler to the very event being reported. It must not hear the current down,
        // and as the finger stays, no other down follows, so it writes no line.
        log.subscriptions.push_back(
            input.Subscribe(FingerEvent::Down, log.Writer("late", FingerEvent::Down)));
    });
    engine.RunFrame(Frame);
    engine.RunFrame(Frame);
    // The update of the same frame comes after the down, so it is already the next report.
    EXPECT_EQ((Lines{"down", "1 late update #0 (100,200) (0,0)", "2 late update #0 (100,200) (0,0)"}),
              log.lines);
}

TEST_F(FingerSubscriptions, AThrowingHandlerIsLoggedAndTheOthersStillRun) {
    LogCapture capture;
    FingerSubscription throwing =
        input.Subscribe(FingerEvent::Down, [](const Finger&) { throw std::runtime_error("bad finger"); });
    // Subscribed after the throwing handler, so these handlers depend on the exception being
    // caught for each handler and not for the report as a whole.
    log.Listen(input, "after");
    engine.RunFrame(Frame);
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "exception in a finger down handler: bad finger"));
    EXPECT_EQ((Lines{"1 after down #0 (100,200) (0,0)", "1 after update #0 (100,200) (0,0)"}), log.lines);
}

TEST_F(FingerSubscriptions, ATokenEndsItsHandlerWhenDestroyedOrOverwritten) {
    FingerSubscription kept = input.Subscribe(FingerEvent::Update, log.Writer("kept", FingerEvent::Update));
    {
        FingerSubscription scoped =
            input.Subscribe(FingerEvent::Update, log.Writer("scoped", FingerEvent::Update));
        // The handler now belongs to the new token, so frame 1 still has a line from "scoped"
        // despite the Unsubscribe on the old one. It ends with the block, before frame 2.
        FingerSubscription moved = std::move(scoped);
        scoped.Unsubscribe();  // the moved-from token holds nothing
        engine.RunFrame(Frame);
    }
    // Assigning to a token that is in use ends its old handler, so frame 2 hears "replacement" and
    // not "kept" as well.
    kept = input.Subscribe(FingerEvent::Update, log.Writer("replacement", FingerEvent::Update));
    engine.RunFrame(Frame);
    EXPECT_EQ((Lines{"1 kept update #0 (100,200) (0,0)", "1 scoped update #0 (100,200) (0,0)",
                     "2 replacement update #0 (100,200) (0,0)"}),
              log.lines);
}

TEST(FingerSubscriptionLifetime, ATokenThatOutlivesItsEngineLeavesTheNextEnginesHandlersAlone) {
    // Lives outside the block, so it still holds a subscription when the first engine is
    // destroyed.
    FingerSubscription outliving;
    {
        Engine first;
        outliving = first.service<TouchInput>().Subscribe(FingerEvent::Down, [](const Finger&) {});
    }
    Engine engine;
    TouchInput& input = engine.service<TouchInput>();
    input.AddSource(std::make_unique<QueuedFingers>()).Press({}, Vector2(1, 1));
    bool heard = false;
    FingerSubscription current = input.Subscribe(FingerEvent::Down, [&](const Finger&) { heard = true; });
    // Both tokens stand for the first handler subscribed in their engine. If a token knew its
    // handler by number alone, this call could remove the handler of the new engine.
    outliving.Unsubscribe();
    engine.RunFrame(Frame);
    EXPECT_TRUE(heard);
}

// Steers the way game code does: subscribes when enabled, unsubscribes when disabled.
class Steering : public Behaviour {
    PLATFORM_COMPONENT(Steering)

public:
    // Must be set before a finger is reported, because the handlers use it without a null check.
    std::vector<std::string>* heard = nullptr;
    bool throwOnDown = false;

    void OnEnable() override {
        TouchInput& input = TouchInput::Current();
        // Subscribes in the reverse of the order in which a finger goes through the events. The
        // tests still expect down before update and update before up, so the order across events
        // does not come from the order of subscribing.
        up_ = input.Subscribe(FingerEvent::Up, this, &Steering::FingerUp);
        update_ = input.Subscribe(FingerEvent::Update, this, &Steering::FingerUpdate);
        down_ = input.Subscribe(FingerEvent::Down, this, &Steering::FingerDown);
    }
    void OnDisable() override {
        // Empties the tokens but keeps them as members, so the next OnEnable can assign new
        // subscriptions to them.
        up_.Unsubscribe();
        update_.Unsubscribe();
        down_.Unsubscribe();
    }

private:
    void FingerDown(const Finger&) {
        // Throws before writing anything, so a failed down leaves no line in the list.
        if (throwOnDown) throw std::runtime_error("no runner");
        heard->push_back(name() + " down");
    }
    void FingerUpdate(const Finger&) { heard->push_back(name() + " update"); }
    void FingerUp(const Finger&) { heard->push_back(name() + " up"); }

    FingerSubscription up_, update_, down_;
};

TEST_F(FingerSubscriptions, ABehaviourHearsFingersWhileItIsEnabledAndAlive) {
    Steering* player = GameObject::Create("Player")->AddComponent<Steering>();
    player->heard = &log.lines;
    engine.RunFrame(Frame);
    // Frame 2 passes without a line. Enabling again does not repeat the down, since the finger was
    // touching all along, so frame 3 adds an update and then the up of the release.
    player->SetEnabled(false);
    engine.RunFrame(Frame);
    player->SetEnabled(true);
    fingers.Release({});
    engine.RunFrame(Frame);
    EXPECT_EQ((Lines{"Player down", "Player update", "Player update", "Player up"}), log.lines);
}

TEST_F(FingerSubscriptions, AHandlerOwnedByABehaviourEndsWhenTheBehaviourIsDestroyed) {
    Steering* owner = GameObject::Create("Owner")->AddComponent<Steering>();
    // Also needed because heard is not set in this test, so the component's own handlers must not
    // run.
    owner->SetEnabled(false);  // only the subscription below, which nothing unsubscribes
    // The owner passed last ties the handler to the life of the behaviour, not to its enabled
    // state: it is heard in frame 1 while the owner is disabled. The token itself lives to the end
    // of the test, so only the destruction can silence it.
    FingerSubscription owned = input.Subscribe(
        FingerEvent::Update, [&](const Finger&) { log.lines.push_back("owned"); }, owner);
    engine.RunFrame(Frame);
    Destroy(owner->gameObject());  // deferred, but the owner reads as gone at once
    engine.RunFrame(Frame);
    EXPECT_EQ((Lines{"owned"}), log.lines);
}

TEST_F(FingerSubscriptions, AThrowingBehaviourIsLoggedWithItsObjectAndTheOthersStillRun) {
    LogCapture capture;
    Steering* broken = GameObject::Create("Broken")->AddComponent<Steering>();
    broken->heard = &log.lines;
    // Broken subscribes before Player, so its exception comes first and Player's down has to be
    // delivered after it.
    broken->throwOnDown = true;
    Steering* player = GameObject::Create("Player")->AddComponent<Steering>();
    player->heard = &log.lines;
    engine.RunFrame(Frame);
    // For a handler bound to a behaviour the warning names the component type and the object; the
    // plain function in the earlier test gets a message without them.
    EXPECT_TRUE(capture.Contains(LogLevel::Warning,
                                 "exception in finger down handler of Steering on 'Broken': no runner"));
    // Broken has no down line but does have an update line: an exception ends that one call, not
    // the subscriptions of the behaviour.
    EXPECT_EQ((Lines{"Player down", "Broken update", "Player update"}), log.lines);
}

}  // namespace
}  // namespace platform
