/*
 * Turns particle settings into values: random starts for new particles, and size and colour
 * factors for living ones. Both Evaluate methods first find the keys around an age with Locate,
 * then blend each wanted number of the two groups with Channel. DescribeKeyFault checks the same
 * flat lists when a system is created, but its result is only logged, so evaluation must cope with
 * whatever the list holds.
 */
#include "platform/render/ParticleModules.h"

#include "platform/app/Random.h"

#include <cmath>

namespace platform {

namespace {

// The two keys around `age` and how far `age` lies from the first to the second.
struct KeySpan {
    size_t before;
    size_t after;
    float t;
};

// `keys` must hold at least one whole group, which both callers check first. The division drops an
// incomplete last group. With ages 0, 0.5 and 1, an age of 0.75 gives keys 1 and 2 and t = 0.5.
// Two keys of equal age make a step: at exactly that age the search passes the first and takes the
// later one's value.
KeySpan Locate(const std::vector<float>& keys, size_t stride, float age) {
    const size_t count = keys.size() / stride;
    if (age <= keys[0]) return {0, 0, 0};
    for (size_t k = 1; k < count; ++k) {
        float from = keys[(k - 1) * stride], to = keys[k * stride];
        if (age < to) return {k - 1, k, to > from ? math::Clamp01((age - from) / (to - from)) : 1};
    }
    return {count - 1, count - 1, 0};
}

float Channel(const std::vector<float>& keys, size_t stride, const KeySpan& span, size_t channel) {
    return math::LerpUnclamped(keys[span.before * stride + channel], keys[span.after * stride + channel], span.t);
}

}  // namespace

void ParticleMainModule::VisitFields(FieldVisitor& visitor) {
    visitor.Field("duration", duration);
    visitor.Field("looping", looping);
    visitor.Field("startLifetime", startLifetime);
    visitor.Field("startSpeed", startSpeed);
    visitor.Field("startSize", startSize);
    visitor.Field("startRotation", startRotation);
    visitor.Field("startColor", startColor);
    visitor.Field("gravityModifier", gravityModifier);
    visitor.Field("simulationSpace", simulationSpace);
    visitor.Field("maxParticles", maxParticles);
    visitor.Field("playOnAwake", playOnAwake);
    visitor.Field("stopAction", stopAction);
}

void ParticleEmissionModule::VisitFields(FieldVisitor& visitor) {
    visitor.Field("rateOverTime", rateOverTime);
    visitor.Field("bursts", bursts);
}

void ParticleShapeModule::VisitFields(FieldVisitor& visitor) {
    visitor.Field("shape", shapeType);
    visitor.Field("angle", angle);
    visitor.Field("radius", radius);
    visitor.Field("boxSize", boxSize);
}

ParticleShapeModule::Start ParticleShapeModule::Sample() const {
    switch (shapeType) {
    case ParticleSystemShapeType::Sphere: {
        // A direction uniform over the sphere, and a depth that spreads the starts evenly through the ball.
        float y = Random::Range(-1.0f, 1.0f);
        float around = Random::Range(0.0f, 2 * math::Pi);
        float ring = std::sqrt(std::max(0.0f, 1 - y * y));
        Vector3 direction{ring * std::cos(around), y, ring * std::sin(around)};
        // Volume grows with the cube of the distance, so the cube root evens out the density: a
        // draw of 0.125 already lies at half the radius.
        return {direction * (radius * std::cbrt(Random::value())), direction};
    }
    case ParticleSystemShapeType::Box:
        return {{Random::Range(-0.5f, 0.5f) * boxSize.x, Random::Range(-0.5f, 0.5f) * boxSize.y,
                 Random::Range(-0.5f, 0.5f) * boxSize.z},
                math::Up};
    case ParticleSystemShapeType::Cone:
        break;
    }
    // Evenly over the disc; the farther out a particle starts, the more it leans, so the spray opens up.
    float around = Random::Range(0.0f, 2 * math::Pi);
    // Area grows with the square of the distance, hence the root: a draw of 0.25 starts halfway
    // out and, at an angle of 25 degrees, leans by 12.5.
    float out = std::sqrt(Random::value());
    float lean = angle * math::Deg2Rad * out;
    Vector3 rim{std::cos(around), 0, std::sin(around)};
    return {rim * (radius * out), Vector3(rim.x * std::sin(lean), std::cos(lean), rim.z * std::sin(lean))};
}

float ParticleSizeOverLifetimeModule::Evaluate(float age) const {
    // Less than one whole group counts as no keys, which also keeps Locate from reading an empty
    // list.
    if (keys.size() < 2) return 1;
    return Channel(keys, 2, Locate(keys, 2, age), 1);
}

Color ParticleColorOverLifetimeModule::Evaluate(float age) const {
    if (keys.size() < 5) return {1, 1, 1, 1};
    KeySpan span = Locate(keys, 5, age);
    return {Channel(keys, 5, span, 1), Channel(keys, 5, span, 2), Channel(keys, 5, span, 3),
            Channel(keys, 5, span, 4)};
}

// Reports the first fault found, worded to follow the field's name in the caller's message. An
// empty list and equal neighbouring ages both pass.
std::string DescribeKeyFault(const std::vector<float>& keys, size_t stride) {
    if (keys.size() % stride != 0) return "has an incomplete last group of " + std::to_string(stride);
    for (size_t at = 0; at < keys.size(); at += stride) {
        if (keys[at] < 0 || keys[at] > 1) return "has an age outside 0 to 1";
        if (at > 0 && keys[at] < keys[at - stride]) return "has ages that do not rise";
    }
    return {};
}

}  // namespace platform
