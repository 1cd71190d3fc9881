/*
 * Follows a scene singleton through its life: the first look-up makes a holder object, later ones
 * return the registered instance, and when that is gone the scene is searched before another is
 * made. Small services derived from the shared base record what the look-ups do, and the event
 * manager serves as a service that removes its own duplicates. Destroyed objects leave the world
 * at the end of a frame, so tests run a frame before counting them. Quitting or stopping the
 * engine ends the making of instances.
 */
#include "core/CoreFixture.h"
#include "core/EventManager.h"
#include "core/SceneSingleton.h"

#include <gtest/gtest.h>

namespace game::testing {
namespace {

// A service that counts how often a look-up hands it out.
class Registry final : public SceneSingleton<Registry> {
    PLATFORM_COMPONENT(Registry)

public:
    // Runs when a look-up takes up an instance, not on every call: repeated look-ups of the
    // registered instance leave the count unchanged.
    void OnSingletonInit() override { ++handedOut; }
    int handedOut = 0;
};

// A service that looks itself up in its own creation step, before the base step registers it.
class SelfSeeker final : public SceneSingleton<SelfSeeker> {
    PLATFORM_COMPONENT(SelfSeeker)

public:
    SelfSeeker* seenWhileCreating = nullptr;

protected:
    void OnCreate() override {
        // Nothing is registered yet, so the look-up has to find this half-created component in the
        // scene; making another holder here would start the same step again.
        seenWhileCreating = Instance();
        // An override has to call the base step itself, since that is what registers the instance.
        SingletonCreate();
    }
};

// Does nothing; it only shows whether the object it sits on was destroyed as a whole.
class Bystander final : public platform::Behaviour {
    PLATFORM_COMPONENT(Bystander)
};

struct Counter {
    int calls = 0;
    void Hear(const EventArgs&) { ++calls; }
};

using SceneSingletonTest = CoreFixture;

TEST_F(SceneSingletonTest, LookUpMakesOneHiddenUnsavedHolderNamedAfterTheClass) {
    ASSERT_EQ(engine.world().objectCount(), 0u);

    Registry* made = Registry::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->gameObject()->name(), "Registry");
    EXPECT_EQ(made->gameObject()->hideFlags(), platform::HideFlags::DontSave);
    EXPECT_EQ(made->gameObject()->scene(), &engine.world().persistentScene());
    EXPECT_EQ(made->handedOut, 1);

    RunFrames(1);
    EXPECT_EQ(Registry::Instance(), made);
    EXPECT_EQ(made->handedOut, 1);
    EXPECT_EQ(engine.world().objectCount(), 1u);
}

TEST_F(SceneSingletonTest, ActiveInstanceInTheSceneIsTakenBeforeANewOneIsMade) {
    Registry* survivor = Registry::Instance();
    // A duplicate on its own object goes at the end of the frame and takes the registration with it, so
    // a third instance registers itself...
    platform::GameObject::Create("Duplicate")->AddComponent<Registry>();
    RunFrames(1);
    Registry* replacement = platform::GameObject::Create("Replacement")->AddComponent<Registry>();
    ASSERT_EQ(Registry::Instance(), replacement);

    // ...and once it is destroyed the look-up finds the survivor instead of making a holder.
    platform::Destroy(replacement->gameObject());
    // No frame has run since the Destroy call, so the look-up must already pass over an object
    // that is still waiting to be removed.
    EXPECT_EQ(Registry::Instance(), survivor);
    // One for being made by the first look-up and one for being found again after the replacement
    // went.
    EXPECT_EQ(survivor->handedOut, 2);
    RunFrames(1);
    EXPECT_EQ(Registry::Instance(), survivor);
    EXPECT_EQ(engine.world().objectCount(), 1u);

    platform::Destroy(survivor->gameObject());
    RunFrames(1);
    Registry* made = Registry::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->gameObject()->name(), "Registry");
    EXPECT_EQ(engine.world().objectCount(), 1u);
}

TEST_F(SceneSingletonTest, SecondEventManagerDestroysItsOwnObjectAtTheEndOfTheFrame) {
    EventManager* first = EventManager::Instance();
    Counter counter;
    first->On(CTEventType::START_GAME, EventManager::CallBack::Bind(&counter, &Counter::Hear));

    platform::GameObject* second = platform::GameObject::Create("Second");
    platform::Ref<Bystander> neighbour = second->AddComponent<Bystander>();
    // The duplicate is refused at once, but its object stays until the frame ends, so the count
    // below is still 2.
    EXPECT_EQ(second->AddComponent<EventManager>(), nullptr);
    EXPECT_EQ(engine.world().objectCount(), 2u);

    RunFrames(1);
    EXPECT_EQ(engine.world().objectCount(), 1u);
    EXPECT_FALSE(neighbour);
    ASSERT_EQ(EventManager::Instance(), first);
    // The first manager still has its listener, so the duplicate took over neither the
    // registration nor the subscriptions.
    first->Emit(CTEventType::START_GAME);
    EXPECT_EQ(counter.calls, 1);
}

TEST_F(SceneSingletonTest, AfterTheQuitStepLookUpsReturnNoneAndMakeNothing) {
    EventManager* bus = EventManager::Instance();
    // The quit step is called by hand on one service. The flag belongs to that class alone, so the
    // event manager goes on working.
    Registry::Instance()->OnQuit();
    EXPECT_TRUE(Registry::IsApplicationQuit());

    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Registry::Instance(), nullptr);
        RunFrames(1);
    }
    EXPECT_EQ(engine.world().objectCount(), 1u);  // the holder went, none was made; the bus stays
    EXPECT_FALSE(EventManager::IsApplicationQuit());
    EXPECT_EQ(EventManager::Instance(), bus);
}

TEST_F(SceneSingletonTest, NoneIsMadeOnceTheGameHasStoppedPlaying) {
    // No Registry exists yet to receive the quit step, so its flag stays false; the null look-up
    // comes from the stopped game instead.
    engine.Shutdown();
    EXPECT_FALSE(Registry::IsApplicationQuit());
    EXPECT_EQ(Registry::Instance(), nullptr);
    EXPECT_EQ(engine.world().objectCount(), 0u);
}

TEST_F(SceneSingletonTest, ServiceLookingItselfUpWhileBeingCreatedBecomesTheOneInstance) {
    SelfSeeker* made = SelfSeeker::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->seenWhileCreating, made);
    RunFrames(1);
    EXPECT_EQ(SelfSeeker::Instance(), made);
    EXPECT_EQ(engine.world().objectCount(), 1u);
}

TEST(SceneSingletonRuns, ANewEngineStartsWithoutTheQuitOfTheLastOne) {
    {
        // The inner block destroys this engine before the second one is built.
        platform::Engine first;
        ASSERT_NE(Registry::Instance(), nullptr);
        first.Shutdown();
        EXPECT_TRUE(Registry::IsApplicationQuit());
    }
    platform::Engine second;
    // The flag can be read without an instance, so it outlives the first engine's objects and has
    // to be reset for a new run.
    EXPECT_FALSE(Registry::IsApplicationQuit());
    Registry* made = Registry::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->handedOut, 1);
}

}  // namespace
}  // namespace game::testing
