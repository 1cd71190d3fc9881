// Particle systems in the headless loop: what they emit and when, how particles age and move, how a system
// ends and what its stop action does then.

#include "ParticleFixture.h"

#include "platform/app/Log.h"
#include "platform/app/Random.h"
#include "platform/scene/World.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace particle_test {
namespace {

// One row of the emission table. MakeSystem gives particles a lifetime of 100 s, so none dies
// during a row and the count at the end is the number emitted, capped by maxParticles. Bursts are
// pairs of time and count.
struct EmissionCase {
    const char* what;
    float rate;
    std::vector<float> bursts;
    bool looping;
    float duration;
    int maxParticles;
    float seconds;
    int expected;
};

// The expected counts follow from rate times time, rounded down, plus the bursts reached. At 20 a
// second for 0.525 s there are 10 births, and the burst of 4 at 0.25 s makes 14. A looping cycle
// of 1 s with 3 at its start has begun three times after 2.5 s, which makes 9. The one-shot of
// 1.05 s emits 10 from its rate and 2 from its burst, and nothing in the 2 s that follow.
TEST_F(ParticleTest, EmitsAtItsRateAndInItsBurstsOverAKnownTime) {
    // The times fall between births, so that rounding to whole frames cannot change a count: 0.525
    // s is 31.5 frames, and both 31 and 32 frames give 10 births at 20 a second. The last two rows
    // ask for far more than an integer count can hold, and must end at maxParticles.
    const std::vector<EmissionCase> cases = {
        {"rate alone", 10, {}, true, 5, 1000, 1.05f, 10},
        {"rate alone, later", 10, {}, true, 5, 1000, 2.55f, 25},
        {"a burst at the start", 0, {0, 5}, false, 1, 1000, 0.1f, 5},
        {"before the second burst", 0, {0, 5, 0.5f, 3}, false, 1, 1000, 0.45f, 5},
        {"after the second burst", 0, {0, 5, 0.5f, 3}, false, 1, 1000, 0.55f, 8},
        {"rate and a burst", 20, {0.25f, 4}, false, 1, 1000, 0.525f, 14},
        {"a burst every cycle", 0, {0, 3}, true, 1, 1000, 2.5f, 9},
        {"a one-shot emits one cycle", 10, {0, 2}, false, 1.05f, 1000, 3.05f, 12},
        {"the rate runs on over cycle ends", 10, {}, true, 0.3f, 1000, 1.05f, 10},
        {"no more than the most", 0, {0, 20}, false, 1, 7, 0.1f, 7},
        {"a rate beyond what it holds fills it", 1e9f, {}, true, 5, 50, 0.1f, 50},
        {"an endless rate fills it too", std::numeric_limits<float>::infinity(), {}, true, 5, 50, 0.1f, 50},
    };
    for (const EmissionCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row gets a system of its own while the engine's clock runs on, so emission has to
        // be timed from the system's start and not from the engine's.
        ParticleSystem* system = MakeSystem([&](ParticleSystem& s) {
            s.emission.rateOverTime = c.rate;
            s.emission.bursts = c.bursts;
            s.main.looping = c.looping;
            s.main.duration = c.duration;
            s.main.maxParticles = c.maxParticles;
        });
        RunSeconds(c.seconds);
        EXPECT_EQ(system->particleCount(), c.expected);
        Destroy(system->gameObject());
    }
}

// With a cone angle of 0 and a radius of 0, particles leave the origin straight up at 1 unit a
// second, so a particle's height must equal its age. That holds only if the part of a frame
// between its birth and the frame's end moves it as well as ageing it.
TEST_F(ParticleTest, AParticleBornBetweenFramesIsAsOldAndAsFarAsItsMomentOfBirthSays) {
    ParticleSystem* system = MakeSystem([](ParticleSystem& s) {
        s.shape.shapeType = ParticleSystemShapeType::Cone;
        s.shape.angle = 0;
        s.main.startSpeed = {1, 1};
        s.emission.rateOverTime = 10;
    });
    RunSeconds(1.05f);
    std::vector<float> ages;
    for (const ParticleSystem::Particle& particle : system->particles()) {
        ages.push_back(particle.age);
        EXPECT_NEAR(particle.position.y, particle.age, 1e-4f);
    }
    // Sorting makes the check independent of the order in which the system stores its particles.
    std::sort(ages.begin(), ages.end());
    // At 10 a second, births fall at 0.1, 0.2 and so on up to 1.0 s; seen at 1.05 s, the ages run
    // from 0.05 up to 0.95.
    ASSERT_EQ(ages.size(), 10u);
    // Born every tenth of a second, not on the frames: an even stream.
    for (size_t k = 0; k < ages.size(); ++k) EXPECT_NEAR(ages[k], 0.05f + 0.1f * static_cast<float>(k), 1e-4f);
}

// The cycle ends at 0.5 s but the burst lives for 1 s, so the two checks at 0.95 s and 1.05 s
// stand on either side of the deaths, well after emission has ended.
TEST_F(ParticleTest, ParticlesDieAtTheEndOfTheirLifetime) {
    ParticleSystem* system = MakeSystem([](ParticleSystem& s) {
        s.main.startLifetime = {1, 1};
        s.main.duration = 0.5f;
        s.main.looping = false;
        s.emission.bursts = {0, 10};
    });
    RunSeconds(0.95f);
    EXPECT_EQ(system->particleCount(), 10);
    for (const ParticleSystem::Particle& particle : system->particles()) EXPECT_NEAR(particle.age, 0.95f, 1e-4f);
    RunSeconds(0.1f);
    EXPECT_EQ(system->particleCount(), 0);
    // Stopped needs both: the cycle is over and the last particle is gone.
    EXPECT_TRUE(system->isStopped());
}

// At 1.1 s the one-shot's cycle is over, but particles born after 0.8 s are still alive, so it is
// playing without emitting. By 3.5 s those have died and it has stopped, while the looping system
// is in its fourth cycle.
TEST_F(ParticleTest, ALoopingSystemGoesOnWhileAOneShotEndsAfterItsCycle) {
    for (bool looping : {true, false}) {
        SCOPED_TRACE(looping ? "looping" : "one-shot");
        ParticleSystem* system = MakeSystem([&](ParticleSystem& s) {
            s.main.looping = looping;
            s.main.duration = 1;
            s.main.startLifetime = {0.3f, 0.3f};
            s.emission.rateOverTime = 20;
        });
        RunSeconds(1.1f);
        EXPECT_EQ(system->isEmitting(), looping);
        EXPECT_TRUE(system->isPlaying());
        EXPECT_GT(system->particleCount(), 0);
        RunSeconds(2.4f);
        EXPECT_EQ(system->isPlaying(), looping);
        EXPECT_EQ(system->particleCount() > 0, looping);
        if (looping) {
            // The time of a looping system is its place within the cycle, so it wraps and stays
            // below the duration.
            EXPECT_GE(system->time(), 0.0f);
            EXPECT_LT(system->time(), 1.0f);
        }
        Destroy(system->gameObject());
    }
}

TEST_F(ParticleTest, StopLetsTheLiveParticlesFinishThenTheSystemStops) {
    ParticleSystem* system = MakeSystem([](ParticleSystem& s) {
        s.main.duration = 10;
        s.main.startLifetime = {1, 1};
        s.emission.bursts = {0, 6};
        s.emission.rateOverTime = 30;
    });
    RunSeconds(0.55f);
    // Stop ends emission at once but not playing, which lasts as long as there are live particles.
    system->Stop();
    EXPECT_TRUE(system->isPlaying());
    EXPECT_FALSE(system->isEmitting());
    int count = system->particleCount();
    // The burst gives 6, and 30 a second for 0.55 s is 16.5, so 16 whole births.
    EXPECT_EQ(count, 6 + 16);
    // The burst dies at 1 s, the rate's particles one by one up to 16 / 30 + 1 s; none is added.
    while (system->isPlaying() && engine.time().time < 3) {
        engine.RunFrame(frame);
        EXPECT_LE(system->particleCount(), count);
        count = system->particleCount();
    }
    EXPECT_TRUE(system->isStopped());
    // The last particle was born at 16 / 30 = 0.533 s and lives 1 s, so the end comes at 1.533 s.
    // Two frames are allowed, since deaths and the stop are seen only on whole frames.
    EXPECT_NEAR(engine.time().time, 16.0 / 30 + 1, 2 * frame);
}

// After 0.25 s there are the burst's 6 and the births at 0.1 and 0.2 s, 8 in all. Clear does not
// rewind the cycle: by 0.75 s the births from 0.3 to 0.7 s add 5, and the burst at 0 is not
// repeated.
TEST_F(ParticleTest, ClearRemovesEveryParticleAndEmittingGoesOn) {
    ParticleSystem* system = MakeSystem([](ParticleSystem& s) {
        s.emission.bursts = {0, 6};
        s.emission.rateOverTime = 10;
    });
    RunSeconds(0.25f);
    ASSERT_EQ(system->particleCount(), 8);
    system->Clear();
    EXPECT_EQ(system->particleCount(), 0);
    EXPECT_TRUE(system->isEmitting());
    RunSeconds(0.5f);
    EXPECT_EQ(system->particleCount(), 5);
}

// Clearing after Stop removes the particles the system was still waiting for, so the next frame
// finds it finished and runs the stop action.
TEST_F(ParticleTest, StopAndClearEndTheSystemInTheNextFrame) {
    ParticleSystem* system = MakeSystem([](ParticleSystem& s) {
        s.emission.bursts = {0, 6};
        s.main.stopAction = ParticleSystemStopAction::Destroy;
    });
    RunSeconds(0.25f);
    system->Stop();
    system->Clear();
    // The action destroys the object, after which a plain pointer to it or to the system must not
    // be used; the Ref reads as null instead.
    Ref<GameObject> owner = system->gameObject();
    engine.RunFrame(frame);
    EXPECT_EQ(owner.get(), nullptr);
}

// Stop comes 0.6 s into the 1 s cycle with the 4 particles of the first burst alive. Play sets the
// time back to 0 and keeps them, so the burst fires again in the next frame and there are 8.
TEST_F(ParticleTest, PlayAfterStopStartsTheCycleAgainAndKeepsTheLiveParticles) {
    ParticleSystem* system = MakeSystem([](ParticleSystem& s) {
        s.main.duration = 1;
        s.main.looping = false;
        s.emission.bursts = {0, 4};
    });
    RunSeconds(0.6f);
    system->Stop();
    system->Play();
    EXPECT_EQ(system->time(), 0);
    engine.RunFrame(frame);
    EXPECT_EQ(system->particleCount(), 8);
    // Playing what plays already changes nothing.
    system->Play();
    // Had the second Play restarted the cycle, the time would read 0 and not one frame.
    EXPECT_NEAR(system->time(), frame, 1e-6f);
}

// What should be left of the object once the system has stopped. `active` is read only when
// `alive` is true.
struct StopAction {
    ParticleSystemStopAction action;
    bool alive;
    bool active;
};

// Emission ends at 0.5 s and particles live 0.2 s. At 0.6 s those born after 0.4 s remain, so no
// action may have run yet; by 0.8 s the last has died and the action has been taken.
TEST_F(ParticleTest, TheStopActionRunsWhenTheSystemHasStopped) {
    const std::vector<StopAction> cases = {
        {ParticleSystemStopAction::None, true, true},
        {ParticleSystemStopAction::Disable, true, false},
        {ParticleSystemStopAction::Destroy, false, false},
    };
    for (const StopAction& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.action));
        ParticleSystem* system = MakeSystem([&](ParticleSystem& s) {
            s.main.duration = 0.5f;
            s.main.looping = false;
            s.main.startLifetime = {0.2f, 0.2f};
            s.emission.rateOverTime = 20;
            s.main.stopAction = c.action;
        });
        Ref<GameObject> owner = system->gameObject();
        RunSeconds(0.6f);
        ASSERT_NE(owner.get(), nullptr) << "the last particles are still alive";
        EXPECT_TRUE(owner->activeSelf());
        EXPECT_GT(system->particleCount(), 0);
        RunSeconds(0.2f);
        EXPECT_EQ(owner.get() != nullptr, c.alive);
        // In the Destroy row the object, and the system with it, is gone here, so neither may be
        // touched.
        if (owner) {
            EXPECT_EQ(owner->activeSelf(), c.active);
            EXPECT_TRUE(system->isStopped());
            DestroyImmediate(owner.get());
        }
    }
}

// The burst dies at 0.1 s, the cycle ends at 0.2 s, and the stop action then makes the object
// inactive. Activating it must start a fresh cycle with no call to Play, so the burst at time 0
// fires again.
TEST_F(ParticleTest, ADisabledSystemReplaysOnAwakeWhenItsObjectComesBack) {
    ParticleSystem* system = MakeSystem([](ParticleSystem& s) {
        s.main.duration = 0.2f;
        s.main.looping = false;
        s.main.startLifetime = {0.1f, 0.1f};
        s.emission.bursts = {0, 3};
        s.main.stopAction = ParticleSystemStopAction::Disable;
    });
    RunSeconds(0.4f);
    ASSERT_FALSE(system->gameObject()->activeSelf());
    system->gameObject()->SetActive(true);
    EXPECT_TRUE(system->isEmitting());
    engine.RunFrame(frame);
    EXPECT_EQ(system->particleCount(), 3);
}

// Counts the stop notices it gets; it may act on one.
class StopListener final : public Behaviour {
    PLATFORM_COMPONENT(StopListener)

public:
    int notices = 0;
    // May be left empty, in which case a notice is merely counted.
    std::function<void()> onNotice;
    void OnParticlesStopped() override {
        // Counted before the action runs, so that a notice whose action throws is still on record.
        ++notices;
        if (onNotice) onNotice();
    }
};

// The cycle ends at 0.2 s and the particles at 0.3 s, so at 0.25 s there must be no notice yet and
// at 0.35 s exactly one. The listeners cover the ways to miss it: destroyed beforehand, destroyed
// by another listener while notices go out, disabled, or sitting on a child object.
TEST_F(ParticleTest, TheCallbackReachesTheLiveBehavioursOfTheObjectOnce) {
    ParticleSystem* system = MakeSystem([](ParticleSystem& s) {
        s.main.duration = 0.2f;
        s.main.looping = false;
        s.main.startLifetime = {0.3f, 0.3f};
        s.emission.bursts = {0, 2};
        s.main.stopAction = ParticleSystemStopAction::Callback;
    });
    GameObject* owner = system->gameObject();
    auto* first = owner->AddComponent<StopListener>();
    auto* destroyer = owner->AddComponent<StopListener>();
    // Added after `destroyer`, whose notice destroys it; that happens while the notices are being
    // handed out.
    auto* destroyedByAnother = owner->AddComponent<StopListener>();
    auto* destroyedBefore = owner->AddComponent<StopListener>();
    auto* disabled = owner->AddComponent<StopListener>();
    disabled->SetEnabled(false);
    GameObject* child = GameObject::Create("Child");
    child->transform()->SetParent(owner->transform());
    auto* onChild = child->AddComponent<StopListener>();
    destroyer->onNotice = [&] { Destroy(destroyedByAnother); };
    // Taken while the listener lives, since its plain pointer cannot be used once it has been
    // destroyed.
    Ref<StopListener> lateOne = destroyedByAnother;

    RunSeconds(0.1f);
    Destroy(destroyedBefore);
    RunSeconds(0.15f);
    EXPECT_EQ(first->notices, 0) << "a particle still lives";
    RunSeconds(0.1f);
    EXPECT_TRUE(system->isStopped());
    EXPECT_EQ(first->notices, 1);
    EXPECT_EQ(destroyer->notices, 1);
    EXPECT_EQ(lateOne.get(), nullptr);
    EXPECT_EQ(disabled->notices, 0);
    EXPECT_EQ(onChild->notices, 0) << "only the system's own object is told";
    // A stopped system goes on being stepped for another second and must not report its stop
    // again.
    RunSeconds(1);
    EXPECT_EQ(first->notices, 1) << "told once";
}

// No rate and no bursts are set, so the system stops as soon as its 0.1 s cycle is over, without
// ever holding a particle. The thrower was added first, so its exception comes before the other
// listener's turn.
TEST_F(ParticleTest, AThrowingListenerDoesNotKeepTheOthersFromTheirNotice) {
    ParticleSystem* system = MakeSystem([](ParticleSystem& s) {
        s.main.duration = 0.1f;
        s.main.looping = false;
        s.main.stopAction = ParticleSystemStopAction::Callback;
    });
    auto* thrower = system->gameObject()->AddComponent<StopListener>();
    thrower->onNotice = [] { throw std::runtime_error("faulty listener"); };
    auto* after = system->gameObject()->AddComponent<StopListener>();
    LogCapture log;
    RunSeconds(0.2f);
    EXPECT_EQ(thrower->notices, 1);
    EXPECT_EQ(after->notices, 1);
    // The exception is caught and logged once; it neither leaves RunFrame nor repeats in later
    // frames.
    EXPECT_EQ(log.lines().size(), 1u);
}

// The particle is born at (1, 2, 3) in the first frame, and then the system moves to (5, 2, 3) and
// turns. In world space the particle keeps its birthplace; in local space it goes to the new
// origin.
TEST_F(ParticleTest, WorldSpaceParticlesStayBehindAMovingSystemLocalOnesGoWithIt) {
    for (auto space : {ParticleSystemSimulationSpace::World, ParticleSystemSimulationSpace::Local}) {
        SCOPED_TRACE(static_cast<int>(space));
        ParticleSystem* system = MakeSystem([&](ParticleSystem& s) {
            s.main.simulationSpace = space;
            s.emission.bursts = {0, 1};
        });
        // Moved before the first frame, so that the burst is born here and not at the origin.
        system->transform()->SetPosition({1, 2, 3});
        engine.RunFrame(frame);
        system->transform()->SetPosition({5, 2, 3});
        // A local particle sits at the system's origin, which turning leaves in place; a world one
        // would be thrown off if its position were still put through the transform.
        system->transform()->SetEulerAngles({0, 90, 0});
        engine.RunFrame(frame);
        ASSERT_EQ(system->particleCount(), 1);
        Vector3 at = system->WorldPosition(system->particles()[0]);
        Vector3 expected = space == ParticleSystemSimulationSpace::World ? Vector3(1, 2, 3) : Vector3(5, 2, 3);
        EXPECT_NEAR(glm::distance(at, expected), 0, 1e-5f);
        Destroy(system->gameObject());
    }
}

// After 1 s the velocity is the start speed of 4 along the cone plus one second of half the
// project's gravity. The turned system shows whether gravity, a world direction, is brought into
// the space the particles are kept in.
TEST_F(ParticleTest, ParticlesFlyAlongTheShapeAtTheirSpeedAndFallWithScaledGravity) {
    ParticleSystem* system = MakeSystem([](ParticleSystem& s) {
        s.shape.shapeType = ParticleSystemShapeType::Cone;
        s.shape.angle = 0;
        s.shape.radius = 0;
        s.main.startSpeed = {4, 4};
        s.main.gravityModifier = 0.5f;
        s.emission.bursts = {0, 1};
    });
    // Turned over onto its side, the cone points across the world, and gravity pulls across the cone.
    system->transform()->SetEulerAngles({0, 30, 90});
    const Vector3 along = system->transform()->up();
    ASSERT_NEAR(along.y, 0, 1e-5f);
    RunSeconds(1);
    ASSERT_EQ(system->particleCount(), 1);
    const ParticleSystem::Particle& particle = system->particles()[0];
    const Vector3 gravity = engine.projectSettings().gravity * 0.5f;
    // The velocity is kept in the system's own space here, so it is turned into world space before
    // the comparison.
    Vector3 worldVelocity = system->transform()->TransformDirection(particle.velocity);
    EXPECT_NEAR(glm::distance(worldVelocity, along * 4.0f + gravity), 0, 1e-3f);
    Vector3 at = system->WorldPosition(particle);
    // Taking out the height leaves the sideways flight alone: 4 units along the cone after 1 s,
    // which gravity must not alter.
    EXPECT_NEAR(glm::distance(at - Vector3(0, at.y, 0), along * 4.0f), 0, 1e-3f);
    // Stepped frame by frame, the fall is within a frame's share of the exact half g t².
    EXPECT_NEAR(at.y, 0.5f * gravity.y, std::abs(gravity.y) * frame);
}

TEST_F(ParticleTest, ShapesStartParticlesInsideThemAndSendThemTheirWay) {
    struct ShapeCase {
        ParticleSystemShapeType type;
        const char* what;
    };
    const std::vector<ShapeCase> shapes = {{ParticleSystemShapeType::Cone, "cone"},
                                           {ParticleSystemShapeType::Sphere, "sphere"},
                                           {ParticleSystemShapeType::Box, "box"}};
    for (ShapeCase c : shapes) {
        SCOPED_TRACE(c.what);
        // The module is sampled by itself, with no system or frame, in the shape's own space where
        // the axis is +Y.
        ParticleShapeModule shape;
        shape.shapeType = c.type;
        shape.angle = 30;
        shape.radius = 2;
        shape.boxSize = {1, 2, 3};
        // Starts are drawn at random, so many samples are checked against bounds that must hold
        // for each of them.
        for (int i = 0; i < 500; ++i) {
            ParticleShapeModule::Start start = shape.Sample();
            // Unit length matters because the start speed is multiplied onto this direction.
            ASSERT_NEAR(glm::length(start.direction), 1, 1e-5f);
            switch (c.type) {
            case ParticleSystemShapeType::Cone:
                ASSERT_EQ(start.position.y, 0);
                ASSERT_LE(glm::length(start.position), 2 + 1e-5f);
                // The angle is measured from the axis to the cone's side: at 30 degrees a
                // direction's height is at least cos 30 = 0.866.
                ASSERT_GE(start.direction.y, std::cos(30 * math::Deg2Rad) - 1e-5f);
                // Leaning outwards, the way the start lies from the axis.
                ASSERT_GE(start.direction.x * start.position.x + start.direction.z * start.position.z, -1e-6f);
                break;
            case ParticleSystemShapeType::Sphere:
                ASSERT_LE(glm::length(start.position), 2 + 1e-5f);
                // A zero cross product means the direction lies on the line through the centre,
                // and the dot product below picks the outward way along it.
                ASSERT_NEAR(glm::length(glm::cross(start.position, start.direction)), 0, 1e-4f);
                ASSERT_GE(glm::dot(start.position, start.direction), 0);
                break;
            case ParticleSystemShapeType::Box:
                // boxSize is the full size and the box is centred, so the sizes 1, 2 and 3 allow
                // 0.5, 1 and 1.5 to either side.
                ASSERT_LE(std::abs(start.position.x), 0.5f);
                ASSERT_LE(std::abs(start.position.y), 1.0f);
                ASSERT_LE(std::abs(start.position.z), 1.5f);
                ASSERT_EQ(start.direction, math::Up);
                break;
            }
        }
    }
}

// Speed, lifetime and starting place are all random here, so equal positions show that they come
// from the seeded generator, drawn in the same order.
TEST_F(ParticleTest, TheSameSeedGivesTheSameParticles) {
    auto run = [this](uint64_t seed) {
        // Seeded before the system is made, so that no draw of its own can come ahead of the seed.
        Random::InitState(seed);
        ParticleSystem* system = MakeSystem([](ParticleSystem& s) {
            s.main.startSpeed = {1, 3};
            s.main.startLifetime = {1, 2};
            s.shape.radius = 1;
            s.emission.rateOverTime = 50;
        });
        RunSeconds(0.51f);
        std::vector<Vector3> positions;
        for (const ParticleSystem::Particle& particle : system->particles()) positions.push_back(particle.position);
        // A system left running would draw from the same generator during the next run and shift
        // its results.
        Destroy(system->gameObject());
        return positions;
    };
    std::vector<Vector3> first = run(7);
    // 50 a second for 0.51 s gives 25 whole births, and none has died, as the shortest lifetime is
    // 1 s.
    EXPECT_EQ(first.size(), 25u);
    EXPECT_EQ(run(7), first);
    EXPECT_NE(run(8), first);
}

// Values between keys are blended evenly: at 0.25 the size is half-way from 0.5 to 1.5, so 1, and
// at 0.75 half-way from 1.5 to 0, so 0.75. Past the last key, as at 1.5, the last value holds.
TEST_F(ParticleTest, KeysOverTheLifetimeGiveSizeAndColourAtKnownAges) {
    ParticleSizeOverLifetimeModule size{{0, 0.5f, 0.5f, 1.5f, 1, 0}};
    ParticleColorOverLifetimeModule color{{0, 1, 1, 1, 1, 0.5f, 1, 0, 0, 1, 1, 0, 0, 1, 0}};
    struct Age {
        float age;
        float size;
        Color color;
    };
    const std::vector<Age> ages = {
        {0, 0.5f, {1, 1, 1, 1}},
        {0.25f, 1, {1, 0.5f, 0.5f, 1}},
        {0.5f, 1.5f, {1, 0, 0, 1}},
        {0.75f, 0.75f, {0.5f, 0, 0.5f, 0.5f}},
        {1, 0, {0, 0, 1, 0}},
        {1.5f, 0, {0, 0, 1, 0}},
    };
    for (const Age& c : ages) {
        SCOPED_TRACE(c.age);
        EXPECT_NEAR(size.Evaluate(c.age), c.size, 1e-6f);
        Color got = color.Evaluate(c.age);
        EXPECT_NEAR(got.r, c.color.r, 1e-6f);
        EXPECT_NEAR(got.g, c.color.g, 1e-6f);
        EXPECT_NEAR(got.b, c.color.b, 1e-6f);
        EXPECT_NEAR(got.a, c.color.a, 1e-6f);
    }
    // No keys, and a list too short for one key, leave the start values alone.
    EXPECT_EQ(ParticleSizeOverLifetimeModule{}.Evaluate(0.3f), 1);
    // A colour key takes five numbers, so three make none and the result is white, which
    // multiplies to no change. The outer parentheses keep the macro from splitting its arguments
    // at the commas inside the braces.
    EXPECT_EQ((ParticleColorOverLifetimeModule{{0, 1, 0}}.Evaluate(0.3f)), (Color{1, 1, 1, 1}));
}

TEST(ParticleKeys, FaultsOfAKeyListAreDescribed) {
    struct Fault {
        std::vector<float> keys;
        // Numbers in one key, the age included: 2 for a size key, 5 for a colour key.
        size_t stride;
        const char* expected;
    };
    // Ages are the first number of each group. In the fourth row they are 0 and 1.5, and in the
    // fifth 0.5 and 0.2. The last row has nine numbers, one whole colour key and four left over.
    const std::vector<Fault> faults = {
        {{}, 2, ""},
        {{0, 1, 1, 2}, 2, ""},
        {{0, 1, 1}, 2, "has an incomplete last group of 2"},
        {{0, 1, 1.5f, 2}, 2, "has an age outside 0 to 1"},
        {{0.5f, 1, 0.2f, 2}, 2, "has ages that do not rise"},
        {{0, 1, 1, 1, 1, 1, 0, 0, 0}, 5, "has an incomplete last group of 5"},
    };
    for (const Fault& c : faults) {
        EXPECT_EQ(DescribeKeyFault(c.keys, c.stride), c.expected);
    }
}

}  // namespace
}  // namespace particle_test
