#pragma once
// The settings of a particle system in groups: the main settings, emission, the emitter's shape, and how
// size and colour change over a particle's life. Templates set them as flat fields (docs/effects.md).

#include "platform/math/Math.h"
#include "platform/scene/Fields.h"

#include <string>
#include <vector>

namespace platform {

enum class ParticleSystemSimulationSpace { Local, World };
// What happens when a system has stopped: nothing, its object is deactivated, its object is destroyed,
// or the behaviours of its object are told through OnParticlesStopped.
enum class ParticleSystemStopAction { None, Disable, Destroy, Callback };
enum class ParticleSystemShapeType { Cone, Sphere, Box };

// A start value that each particle draws for itself, uniformly from [x, y]; equal ends give a constant.
using ParticleRange = Vector2;

struct ParticleMainModule {
    float duration = 5;  // seconds of one cycle of emission
    bool looping = true;
    ParticleRange startLifetime{5, 5};  // seconds
    ParticleRange startSpeed{5, 5};     // metres a second, along the direction the shape gives
    ParticleRange startSize{1, 1};      // metres across
    ParticleRange startRotation{0, 0};  // degrees about the line of sight
    Color startColor{1, 1, 1, 1};
    float gravityModifier = 0;  // times the project's gravity
    ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
    int maxParticles = 1000;
    bool playOnAwake = true;
    ParticleSystemStopAction stopAction = ParticleSystemStopAction::None;

    void VisitFields(FieldVisitor& visitor);
};

struct ParticleEmissionModule {
    float rateOverTime = 10;  // particles a second while the system emits
    // Pairs [time, count]: `count` particles at once when the cycle reaches `time` seconds.
    std::vector<float> bursts;

    void VisitFields(FieldVisitor& visitor);
};

// Where particles start and which way they go, in the system's own space; the shapes open along +Y.
struct ParticleShapeModule {
    // Cone: from a disc of `radius` across the XZ plane, leaning out from +Y by up to `angle` degrees at
    // the rim. Sphere: from inside a ball of `radius`, straight out from its centre. Box: from inside a box
    // of `boxSize` around the centre, along +Y.
    ParticleSystemShapeType shapeType = ParticleSystemShapeType::Cone;
    float angle = 25;
    float radius = 1;
    Vector3 boxSize{1, 1, 1};

    struct Start {
        Vector3 position;
        Vector3 direction;  // of unit length
    };
    // A random start drawn through platform::Random.
    Start Sample() const;

    void VisitFields(FieldVisitor& visitor);
};

// Keys over a particle's life, a flat list of groups [age, value...] with ages from 0 (birth) to 1 (death)
// in rising order. Between keys the value runs in a straight line; before the first and after the last it
// holds. No keys: the value stays 1.
struct ParticleSizeOverLifetimeModule {
    std::vector<float> keys;  // groups [age, size factor]

    float Evaluate(float age) const;
};

struct ParticleColorOverLifetimeModule {
    std::vector<float> keys;  // groups [age, r, g, b, a], multiplying the start colour

    Color Evaluate(float age) const;
};

// What is wrong with a key list whose groups are `stride` numbers long, or nothing when it is sound.
std::string DescribeKeyFault(const std::vector<float>& keys, size_t stride);

}  // namespace platform

PLATFORM_ENUM_NAMES(platform::ParticleSystemSimulationSpace, "Local", "World")
PLATFORM_ENUM_NAMES(platform::ParticleSystemStopAction, "None", "Disable", "Destroy", "Callback")
PLATFORM_ENUM_NAMES(platform::ParticleSystemShapeType, "Cone", "Sphere", "Box")
