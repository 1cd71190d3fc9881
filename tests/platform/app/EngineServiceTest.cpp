/*
 * Checks the lifetime of an engine service: it is made on first request, the same instance comes
 * back afterwards, and it is destroyed only once the world's objects are gone.
 */
#include "platform/app/Engine.h"
#include "platform/scene/Behaviour.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// Counts the physics steps it is given, and records what it saw of the world as the engine went.
struct StepCounter final : EngineService {
    explicit StepCounter(Engine& engine) : engine_(engine) {
        hook_ = engine.AddStageHook(FrameStage::PhysicsStep, [this] { ++steps; });
    }
    ~StepCounter() override {
        objectsLeftAtTeardown = engine_.world().objectCount();
        engine_.RemoveStageHook(hook_);
    }

    // Static, because the test reads it after the counter is gone; SIZE_MAX cannot pass for the
    // expected 0 if the destructor never ran.
    static inline size_t objectsLeftAtTeardown = SIZE_MAX;
    int steps = 0;

private:
    Engine& engine_;
    int hook_;
};

TEST(EngineServices, MadeOnceOnFirstUseAndGoneAfterTheObjects) {
    {
        Engine engine;
        EXPECT_EQ(engine.findService<StepCounter>(), nullptr);
        StepCounter& counter = engine.service<StepCounter>();
        EXPECT_EQ(&engine.service<StepCounter>(), &counter);
        EXPECT_EQ(engine.findService<StepCounter>(), &counter);
        GameObject::Create("Ground");
        engine.RunFrame(0.02f);
        engine.RunFrame(0.02f);
        EXPECT_EQ(counter.steps, 2);
    }
    EXPECT_EQ(StepCounter::objectsLeftAtTeardown, 0u);
}

}  // namespace
}  // namespace platform
