#include "platform/render/ParticleSystem.h"

#include "platform/app/Log.h"
#include "platform/app/Random.h"
#include "platform/render/ParticleService.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/GameObject.h"

#include <algorithm>
#include <cmath>

namespace platform {

PLATFORM_REGISTER_COMPONENT(ParticleSystem)

namespace {

// A shorter cycle is taken as this long, so that a looping system never spins within one frame.
constexpr float MinimumDuration = 0.01f;

Color operator*(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

std::string DescribeBurstFault(const std::vector<float>& bursts) {
    if (bursts.size() % 2 != 0) return "has an incomplete last pair [time, count]";
    for (size_t at = 0; at < bursts.size(); at += 2)
        if (bursts[at] < 0 || bursts[at + 1] < 0) return "has a negative time or count";
    return {};
}

}  // namespace

void ParticleSystem::Play() {
    if (playing_ && emitting_) return;
    playing_ = true;
    emitting_ = true;
    time_ = 0;
    emissionDebt_ = 0;
}

void ParticleSystem::Stop() { emitting_ = false; }

void ParticleSystem::Clear() { particles_.clear(); }

Vector3 ParticleSystem::WorldPosition(const Particle& particle) const {
    if (main.simulationSpace == ParticleSystemSimulationSpace::World) return particle.position;
    return math::TransformPoint(transform()->localToWorldMatrix(), particle.position);
}

float ParticleSystem::CurrentSize(const Particle& particle) const {
    return particle.size * sizeOverLifetime.Evaluate(particle.age / particle.lifetime);
}

Color ParticleSystem::CurrentColor(const Particle& particle) const {
    return main.startColor * colorOverLifetime.Evaluate(particle.age / particle.lifetime);
}

Vector3 ParticleSystem::Gravity() const {
    Vector3 gravity = Engine::Current().projectSettings().gravity * main.gravityModifier;
    if (main.simulationSpace == ParticleSystemSimulationSpace::World) return gravity;
    return transform()->InverseTransformDirection(gravity);
}

bool ParticleSystem::Advance(float deltaTime) {
    if (!playing_) return false;
    const Vector3 gravity = Gravity();
    for (size_t i = 0; i < particles_.size();) {
        Particle& particle = particles_[i];
        particle.age += deltaTime;
        if (particle.age >= particle.lifetime) {
            particle = particles_.back();
            particles_.pop_back();
            continue;
        }
        particle.velocity += gravity * deltaTime;
        particle.position += particle.velocity * deltaTime;
        ++i;
    }

    // The frame's time is emitted over cycle by cycle: a looping system may pass the end of one.
    const float cycle = std::max(main.duration, MinimumDuration);
    float left = deltaTime;
    while (emitting_ && left > 0) {
        const float untilEnd = cycle - time_;
        const bool ends = left >= untilEnd;
        const float end = ends ? cycle : time_ + left;
        EmitDuring(time_, end, left, gravity);
        left -= end - time_;
        time_ = end;
        if (!ends) break;
        if (main.looping) {
            time_ = 0;
        } else {
            emitting_ = false;
        }
    }

    if (emitting_ || !particles_.empty()) return false;
    playing_ = false;
    return true;
}

void ParticleSystem::EmitDuring(float from, float to, float frameLeft, const Vector3& gravity) {
    // A particle born at cycle time b is (frameLeft - (b - from)) seconds old when the frame ends.
    for (size_t at = 0; at + 1 < emission.bursts.size(); at += 2) {
        const float when = emission.bursts[at];
        if (when < from || when >= to) continue;
        const int burst = static_cast<int>(std::lround(std::max(emission.bursts[at + 1], 0.0f)));
        Emit(burst, frameLeft - (when - from), gravity);
    }
    if (emission.rateOverTime <= 0) return;
    const float owed = emissionDebt_ + emission.rateOverTime * (to - from);
    // No more than the system has room for: a rate beyond that (even one that overflows) fills the system
    // without counting, or looping over, particles it could never hold.
    const int room = std::max(main.maxParticles - particleCount(), 0);
    if (!(owed < static_cast<float>(room))) {
        for (int k = 1; k <= room; ++k) Emit(1, frameLeft * (1 - static_cast<float>(k) / static_cast<float>(room + 1)), gravity);
        emissionDebt_ = 0;
        return;
    }
    const int count = static_cast<int>(std::floor(owed));
    for (int k = 1; k <= count; ++k) {
        float born = from + (static_cast<float>(k) - emissionDebt_) / emission.rateOverTime;
        Emit(1, frameLeft - (born - from), gravity);
    }
    emissionDebt_ = owed - static_cast<float>(count);
}

void ParticleSystem::Emit(int count, float age, const Vector3& gravity) {
    const bool world = main.simulationSpace == ParticleSystemSimulationSpace::World;
    age = std::max(age, 0.0f);
    for (int i = 0; i < count && particleCount() < main.maxParticles; ++i) {
        ParticleShapeModule::Start start = shape.Sample();
        Particle particle{};
        particle.lifetime = Random::Range(main.startLifetime.x, main.startLifetime.y);
        float speed = Random::Range(main.startSpeed.x, main.startSpeed.y);
        particle.size = Random::Range(main.startSize.x, main.startSize.y);
        particle.rotation = Random::Range(main.startRotation.x, main.startRotation.y);
        if (world) {
            start.position = transform()->TransformPoint(start.position);
            start.direction = transform()->TransformDirection(start.direction);
        }
        // Born part-way through the frame, it has already flown for `age` seconds.
        particle.age = age;
        particle.velocity = start.direction * speed + gravity * age;
        particle.position = start.position + start.direction * (speed * age) + gravity * (0.5f * age * age);
        if (particle.age < particle.lifetime) particles_.push_back(particle);
    }
}

void ParticleSystem::AddInstances(const FrameEnvironment& environment, DrawList& drawList) const {
    if (particles_.empty() || !isActiveAndEnabled()) return;
    // The camera's axes in the world are the rows of the view's rotation.
    const Matrix4& view = environment.view;
    const Vector3 right{view[0][0], view[1][0], view[2][0]};
    const Vector3 up{view[0][1], view[1][1], view[2][1]};
    const Vector3 ahead{view[0][2], view[1][2], view[2][2]};
    const DrawLook look{&service_->quadMesh(), 0, &service_->softDotTexture(), true, true};
    const bool local = main.simulationSpace == ParticleSystemSimulationSpace::Local;
    const Matrix4 toWorld = local ? transform()->localToWorldMatrix() : Matrix4(1);
    for (const Particle& particle : particles_) {
        const float size = CurrentSize(particle);
        const Color color = CurrentColor(particle);
        if (size <= 0 || color.a <= 0) continue;
        const Vector3 at = local ? math::TransformPoint(toWorld, particle.position) : particle.position;
        const float turn = particle.rotation * math::Deg2Rad;
        const float c = std::cos(turn) * size, s = std::sin(turn) * size;
        // The unit quad faces -Z; its -Z turned towards the camera shows its front.
        const Matrix4 model(Vector4(right * c + up * s, 0), Vector4(up * c - right * s, 0), Vector4(ahead * size, 0),
                            Vector4(at, 1));
        // However it is turned, the quad stays within half its diagonal of its centre.
        drawList.Add(look, {model, color, {1, 1, 0, 0}}, Bounds{at, Vector3(size * 0.7072f)});
    }
}

void ParticleSystem::VisitFields(FieldVisitor& visitor) {
    Component::VisitFields(visitor);
    main.VisitFields(visitor);
    emission.VisitFields(visitor);
    shape.VisitFields(visitor);
    visitor.Field("sizeOverLifetime", sizeOverLifetime.keys);
    visitor.Field("colorOverLifetime", colorOverLifetime.keys);
}

void ParticleSystem::OnCreate() {
    // Lists of numbers can be of any length in a template; the ones that cannot be read as meant are told.
    auto check = [this](const char* field, const std::string& fault) {
        if (!fault.empty()) Log::Warning("ParticleSystem on '" + name() + "': " + field + " " + fault);
    };
    check("bursts", DescribeBurstFault(emission.bursts));
    check("sizeOverLifetime", DescribeKeyFault(sizeOverLifetime.keys, 2));
    check("colorOverLifetime", DescribeKeyFault(colorOverLifetime.keys, 5));
}

void ParticleSystem::OnEnable() {
    RenderComponent::OnEnable();
    service_ = &Engine::Current().service<ParticleService>();
    service_->Add(*this);
    if (main.playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
    RenderComponent::OnDisable();
    if (service_) service_->Remove(*this);
    service_ = nullptr;
}

}  // namespace platform
