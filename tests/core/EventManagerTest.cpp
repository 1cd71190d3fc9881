/*
 * Checks the event bus: who is called, in what order, and what happens when listeners come, go or
 * fail during an emission. Listeners write their names into a shared journal, and the log record
 * shows when a type has no list at all. Removal works by equality, so the tests bind a new
 * callback to the same target and method instead of keeping the one they registered. A type whose
 * list has been emptied is silent, while a type with no list logs a line, and several tests rest
 * on that difference.
 */
#include "core/CoreFixture.h"
#include "core/EventManager.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace game::testing {
namespace {

using CallBack = EventManager::CallBack;
using platform::LogLevel;
using platform::LogLine;

constexpr CTEventType start = CTEventType::START_GAME;

// Writes its name into the journal when it hears an event, then does whatever it was told to.
struct Listener {
    Listener(std::string listenerName, std::vector<std::string>& calls)
        : name(std::move(listenerName)), journal(&calls) {}

    std::string name;
    std::vector<std::string>* journal;
    // Runs after the name is in the journal, so a listener that throws or removes itself is still
    // recorded.
    std::function<void()> then;
    // Kept only to compare addresses; the arguments may be gone once the emission is over.
    const EventArgs* heardArgs = nullptr;

    void Hear(const EventArgs& args) {
        journal->push_back(name);
        heardArgs = &args;
        if (then) then();
    }
    // A second method with the same signature, to show that the target alone does not make two
    // callbacks equal.
    void Other(const EventArgs&) { journal->push_back(name + ".Other"); }
};

// Shared by the whole program, so the test that counts with it sets it to zero first.
int functionCalls = 0;
void CountCall(const EventArgs&) { ++functionCalls; }

// A component that listens; it removes itself in its destruction step unless told not to.
class Ear final : public platform::Behaviour {
    PLATFORM_COMPONENT(Ear)

public:
    void Hear(const EventArgs&) { ++heard; }
    int heard = 0;
    bool leaveOnDestroy = true;

protected:
    void OnDestroy() override {
        if (!leaveOnDestroy) return;
        // The bus is asked for again and may be absent, so the removal is skipped when there is
        // none.
        if (EventManager* bus = EventManager::Instance()) bus->Off(start, CallBack::Bind(this, &Ear::Hear));
    }
};

class EventManagerTest : public CoreFixture {
protected:
    static CallBack Hear(Listener& listener) { return CallBack::Bind(&listener, &Listener::Hear); }
    static LogLine NotAdded(const std::string& typeName) {
        return {LogLevel::Info, "Did not add " + typeName + " in EventManager!"};
    }

    EventManager& bus = Required(EventManager::Instance());
    std::vector<std::string> journal;
    // The listeners keep the address of the journal, which is why it is declared before them.
    Listener a{"a", journal}, b{"b", journal}, c{"c", journal};
};

TEST_F(EventManagerTest, TypeNeverRegisteredLogsItsNameAndCallsNothing) {
    // One other type is registered, so the bus is not empty and the log line has to come from the
    // lookup of the type itself.
    bus.On(CTEventType::GAME_OVER, Hear(a));
    const std::vector<std::pair<CTEventType, std::string>> unregistered = {
        {CTEventType::SHOW_WINDOW, "SHOW_WINDOW"},
        {CTEventType::REMOVE_WINDOW, "REMOVE_WINDOW"},
        {CTEventType::REMOVE_ALL_WINDOW, "REMOVE_ALL_WINDOW"},
        {CTEventType::START_GAME, "START_GAME"},
        {CTEventType::SETUP, "SETUP"},
        {CTEventType::CHANGE_GOLD, "CHANGE_GOLD"},
        {CTEventType::CHANGE_HUNGER, "CHANGE_HUNGER"},
        {CTEventType::CHANGE_BODYFORCE, "CHANGE_BODYFORCE"},
        {CTEventType::PLAYER_RANKING, "PLAYER_RANKING"},
        {CTEventType::PLAYER_NAME, "PLAYER_NAME"},
        {CTEventType::ANIMATOR_IK, "ANIMATOR_IK"},
    };
    for (const auto& [type, name] : unregistered) {
        SCOPED_TRACE(name);
        // Cleared for each type, so the comparison below demands exactly one line per emission.
        log.Clear();
        bus.Emit(type, EventArgs{std::any(1)});
        EXPECT_EQ(log.lines(), std::vector<LogLine>{NotAdded(name)});
    }
    EXPECT_TRUE(journal.empty());
}

TEST_F(EventManagerTest, EmptiedListStaysSilentUntilItsTypeIsRemoved) {
    bus.On(CTEventType::GAME_OVER, Hear(a));
    bus.On(CTEventType::GAME_OVER, Hear(b));
    bus.Off(CTEventType::GAME_OVER, Hear(a));
    bus.Off(CTEventType::GAME_OVER, Hear(b));
    log.Clear();
    bus.Emit(CTEventType::GAME_OVER, EventArgs{std::any(1)});
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(log.lines().empty());

    // Removing the type drops the empty list as well, and the next emission logs again.
    bus.Off(CTEventType::GAME_OVER);
    bus.Emit(CTEventType::GAME_OVER, EventArgs{std::any(1)});
    EXPECT_EQ(log.lines(), std::vector<LogLine>{NotAdded("GAME_OVER")});
}

TEST_F(EventManagerTest, DoubleRegistrationRunsTwiceAndOneOffRemovesOne) {
    bus.On(start, Hear(a));
    bus.On(start, Hear(a));
    // Neither another target nor another method of the same target is equal to it.
    bus.Off(start, Hear(b));
    bus.Off(start, CallBack::Bind(&a, &Listener::Other));
    bus.Emit(start);
    EXPECT_EQ(journal, (std::vector<std::string>{"a", "a"}));

    bus.Off(start, Hear(a));
    journal.clear();
    bus.Emit(start);
    EXPECT_EQ(journal, std::vector<std::string>{"a"});
}

TEST_F(EventManagerTest, FreeFunctionListenerIsRemovedByAnEqualOne) {
    functionCalls = 0;
    bus.On(start, CallBack::Bind(&CountCall));
    bus.On(start, CallBack::Bind(&CountCall));
    bus.Off(start, CallBack::Bind(&CountCall));
    bus.Emit(start);
    EXPECT_EQ(functionCalls, 1);
}

TEST_F(EventManagerTest, ListenersRunInRegistrationOrderWithTheSameArguments) {
    // The order b, a, c differs from the order of the names, so sorted calls would fail the test.
    bus.On(CTEventType::GAME_OVER, Hear(b));
    bus.On(CTEventType::GAME_OVER, Hear(a));
    bus.On(CTEventType::GAME_OVER, Hear(c));
    const EventArgs args{std::any(1)};
    bus.Emit(CTEventType::GAME_OVER, args);
    EXPECT_EQ(journal, (std::vector<std::string>{"b", "a", "c"}));
    // Equal addresses mean that the listeners were handed the caller's own object, not a copy.
    for (const Listener* listener : {&a, &b, &c}) EXPECT_EQ(listener->heardArgs, &args) << listener->name;
}

TEST_F(EventManagerTest, ChangesMadeByAListenerDuringAnEmission) {
    struct Case {
        const char* what;
        // Stays set for both emissions, so the change is made twice. In the third row the first
        // emission gives a, b, c and one added c; the second adds another c and gives five calls.
        std::function<void()> firstListenerDoes;
        std::vector<std::string> firstEmission;
        std::vector<std::string> secondEmission;
        // Counted over both emissions together. It is 1 only where the type was removed, since the
        // second emission then finds no list.
        size_t notAddedLines;
    };
    const std::vector<Case> cases = {
        {"removes itself: the next one still runs", [&] { bus.Off(start, Hear(a)); }, {"a", "b", "c"}, {"b", "c"},
         0},
        {"removes the next one: it does not run", [&] { bus.Off(start, Hear(b)); }, {"a", "c"}, {"a", "c"}, 0},
        {"registers another: it runs in the same emission", [&] { bus.On(start, Hear(c)); },
         {"a", "b", "c", "c"}, {"a", "b", "c", "c", "c"}, 0},
        {"removes the type: the list it started on is finished", [&] { bus.Off(start); }, {"a", "b", "c"}, {},
         1},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        // Drops what the row before left behind, such as the extra entries for c.
        bus.Off(start);
        bus.On(start, Hear(a));
        bus.On(start, Hear(b));
        bus.On(start, Hear(c));
        a.then = row.firstListenerDoes;
        log.Clear();

        journal.clear();
        bus.Emit(start);
        EXPECT_EQ(journal, row.firstEmission);
        journal.clear();
        bus.Emit(start);
        EXPECT_EQ(journal, row.secondEmission);
        EXPECT_EQ(log.Count(NotAdded("START_GAME").text), row.notAddedLines);
    }
}

TEST_F(EventManagerTest, ListenerErrorEndsTheEmissionAndReachesTheCaller) {
    bus.On(start, Hear(a));
    bus.On(start, Hear(b));
    bus.On(start, Hear(c));
    b.then = [] { throw std::runtime_error("listener failed"); };
    // The error passes through Emit, so c, which comes after the failing b, is not called.
    EXPECT_THROW(bus.Emit(start), std::runtime_error);
    EXPECT_EQ(journal, (std::vector<std::string>{"a", "b"}));
}

TEST_F(EventManagerTest, ClearAllLogsAndRemovesEveryType) {
    bus.On(start, Hear(a));
    bus.On(CTEventType::GAME_OVER, Hear(b));
    bus.ClearAll();
    bus.Emit(start);
    bus.Emit(CTEventType::GAME_OVER);
    // The bus logs one line for the clearing itself; the other two come from the emissions that
    // follow.
    EXPECT_EQ(log.lines(), (std::vector<LogLine>{{LogLevel::Info, "clear all listenter"},
                                                 NotAdded("START_GAME"),
                                                 NotAdded("GAME_OVER")}));
    EXPECT_TRUE(journal.empty());
}

TEST_F(EventManagerTest, ComponentThatLeavesInItsDestructionStepIsNotCalledAgain) {
    Ear* ear = platform::GameObject::Create("Ear")->AddComponent<Ear>();
    bus.On(start, CallBack::Bind(ear, &Ear::Hear));
    bus.Emit(start);
    EXPECT_EQ(ear->heard, 1);

    platform::Destroy(ear->gameObject());
    // The destruction step, in which the component takes itself off the bus, runs within this
    // frame.
    RunFrames(1);
    log.Clear();
    EXPECT_NO_THROW(bus.Emit(start));
    // No log line either: the list is empty but its type is still registered.
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(EventManagerTest, DestroyedComponentLeftRegisteredFailsInsteadOfBeingCalled) {
    Ear* ear = platform::GameObject::Create("Ear")->AddComponent<Ear>();
    ear->leaveOnDestroy = false;
    bus.On(start, CallBack::Bind(ear, &Ear::Hear));
    bus.On(start, Hear(a));
    platform::DestroyImmediate(ear->gameObject());

    // The dead component is first in the list, so the error comes before the listener behind it is
    // reached.
    EXPECT_THROW(bus.Emit(start), platform::MissingReference);
    EXPECT_TRUE(journal.empty());
}

}  // namespace
}  // namespace game::testing
