// The game's particle effect templates, from the built assets, at the paths the game loads them by.

#include "EffectsFixture.h"

#include <string>
#include <vector>

namespace game::testing {
namespace {

using platform::ParticleSystem;
using EffectTemplates = EffectsFixture;

struct Effect {
    const char* path;
    const char* name;  // the root object's, as the game names the instance
};

const std::vector<Effect> effects = {
    {"Effects/boom", "boom"}, {"Effects/TallExplosionFire 1", "TallExplosionFire 1"}, {"Effects/fuse", "fuse"}};

TEST_F(EffectTemplates, EachEffectPlaysOnAwakeAndEndsOnceItStopsEmitting) {
    int looping = 0;
    for (const Effect& effect : effects) {
        SCOPED_TRACE(effect.path);
        auto* prefab = platform::Resources::Load<platform::GameObject>(effect.path);
        ASSERT_NE(prefab, nullptr);
        EXPECT_EQ(prefab->name(), effect.name);
        ParticleSystem& system = InstantiateEffect(effect.path);
        looping += system.main.looping;
        EXPECT_TRUE(system.isPlaying()) << "plays on awake";
        RunSeconds(0.3f);
        EXPECT_GT(system.particleCount(), 0);
        system.Stop();
        RunSeconds(system.main.startLifetime.y + 2 * Frame);
        EXPECT_TRUE(system.isStopped());
        EXPECT_EQ(system.particleCount(), 0);
        platform::Destroy(system.gameObject());
    }
    EXPECT_GE(looping, 1) << "at least one effect is authored to loop, as the clean-up expects";
    for (const platform::LogLine& line : log.lines()) ADD_FAILURE() << line.text;
}

}  // namespace
}  // namespace game::testing
