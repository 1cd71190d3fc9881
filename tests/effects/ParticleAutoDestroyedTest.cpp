// Spent effects remove themselves: the game's own effect templates in the headless loop, started the way
// the bomb starts them, with ParticleAutoDestroyed attached.

#include "EffectsFixture.h"

#include "effects/ParticleAutoDestroyed.h"

#include <string>
#include <vector>

namespace game::testing {
namespace {

using platform::GameObject;
using platform::ParticleSystem;
using platform::Ref;

const std::vector<std::string> effects = {"Effects/boom", "Effects/TallExplosionFire 1", "Effects/fuse"};

// What happened to an effect, frame by frame, after a moment of the test's choosing.
struct Ending {
    double emittingEnded = -1;  // seconds after the moment, or -1 when it emitted to the end
    double destroyed = -1;      // seconds after the moment, or -1 when it was never destroyed
    int lastCount = 0;          // particles in the last frame before it was destroyed
    bool grewAfterEmitting = false;
};

class ParticleAutoDestroyedTest : public EffectsFixture {
protected:
    Ending Follow(ParticleSystem& system, Ref<GameObject> effect, double seconds) {
        Ending ending;
        const double from = engine->time().time;
        int count = system.particleCount();
        while (engine->time().time - from < seconds) {
            engine->RunFrame(Frame);
            const double now = engine->time().time - from;
            if (!effect) {
                // A system whose particles all died before its cycle ran out stops as it stops emitting.
                if (ending.emittingEnded < 0) ending.emittingEnded = now;
                ending.destroyed = now;
                return ending;
            }
            // The frame in which emitting ends still emits up to the end of the cycle; later ones may not.
            if (ending.emittingEnded >= 0 && system.particleCount() > count) ending.grewAfterEmitting = true;
            if (ending.emittingEnded < 0 && !system.isEmitting()) ending.emittingEnded = now;
            count = ending.lastCount = system.particleCount();
        }
        return ending;
    }
};

TEST_F(ParticleAutoDestroyedTest, ALoopingEffectFinishesTheCycleItIsInThenGoesWithEverythingBelowIt) {
    for (const char* path : {"Effects/TallExplosionFire 1", "Effects/fuse"}) {
        SCOPED_TRACE(path);
        ParticleSystem& system = InstantiateEffect(path);
        ASSERT_TRUE(system.main.looping) << "authored to loop";
        const float duration = system.main.duration, longest = system.main.startLifetime.y;
        // A third of the way into its second cycle.
        RunSeconds(duration * 1.33f);
        ASSERT_TRUE(system.isEmitting());
        const float left = duration - system.time();
        Ref<GameObject> effect = system.gameObject();
        GameObject* child = GameObject::Create("Trail");
        child->transform()->SetParent(effect->transform());
        Ref<GameObject> below = child;
        effect->AddComponent<ParticleAutoDestroyed>();

        Ending ending = Follow(system, effect, duration * 3 + longest);
        EXPECT_NEAR(ending.emittingEnded, left, Frame + 1e-4) << "the cycle runs out, and no other starts";
        EXPECT_FALSE(ending.grewAfterEmitting);
        ASSERT_GT(ending.destroyed, 0) << "it went";
        EXPECT_GT(ending.destroyed, ending.emittingEnded);
        EXPECT_LE(ending.destroyed - ending.emittingEnded, longest + Frame + 1e-4);
        EXPECT_GT(ending.lastCount, 0) << "gone in the frame its last particle died, not before";
        EXPECT_EQ(below.get(), nullptr);
    }
}

TEST_F(ParticleAutoDestroyedTest, AnEffectStartedAsTheBombStartsItRunsOneCycleThenGoes) {
    for (const std::string& path : effects) {
        SCOPED_TRACE(path);
        ParticleSystem& system = InstantiateEffect(path);
        system.Stop();
        system.Play();
        Ref<GameObject> effect = system.gameObject();
        effect->AddComponent<ParticleAutoDestroyed>();
        const float duration = system.main.duration, longest = system.main.startLifetime.y;

        Ending ending = Follow(system, effect, duration * 3 + longest);
        EXPECT_NEAR(ending.emittingEnded, duration, Frame + 1e-4);
        ASSERT_GT(ending.destroyed, 0);
        EXPECT_GE(ending.destroyed, ending.emittingEnded);
        EXPECT_LE(ending.destroyed, duration + longest + Frame + 1e-4);
        if (ending.destroyed > ending.emittingEnded) {
            EXPECT_GT(ending.lastCount, 0);
        }
    }
}

TEST_F(ParticleAutoDestroyedTest, AStopRequestedByOtherCodeEndsTheSameWay) {
    for (const std::string& path : effects) {
        SCOPED_TRACE(path);
        ParticleSystem& system = InstantiateEffect(path);
        Ref<GameObject> effect = system.gameObject();
        effect->AddComponent<ParticleAutoDestroyed>();
        RunSeconds(0.05f);
        const float longest = system.main.startLifetime.y;
        ASSERT_GT(system.particleCount(), 0);
        system.Stop();

        Ending ending = Follow(system, effect, longest + 1);
        EXPECT_FALSE(ending.grewAfterEmitting) << "nothing is emitted after the stop";
        ASSERT_GT(ending.destroyed, 0);
        EXPECT_LE(ending.destroyed, longest + Frame + 1e-4);
        EXPECT_GT(ending.lastCount, 0);
    }
}

TEST_F(ParticleAutoDestroyedTest, WithoutAParticleSystemNothingHappens) {
    GameObject* plain = GameObject::Create("Plain");
    plain->AddComponent<ParticleAutoDestroyed>();
    RunSeconds(1);
    EXPECT_TRUE(plain->IsAlive());
    EXPECT_TRUE(log.lines().empty());
}

}  // namespace
}  // namespace game::testing
