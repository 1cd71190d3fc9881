#pragma once
// A particle emitter and its particles. While it plays it emits over cycles of `main.duration` seconds: at
// `emission.rateOverTime` a second and in bursts at set times of the cycle. A looping system starts the
// next cycle when one ends; a one-shot stops emitting after its first. `Stop` also stops the emitting. Once
// it emits no more and the last particle has died, the system has stopped, and its `main.stopAction` is
// carried out. With `main.playOnAwake` it plays each time it goes live.
//
// The particle service moves every live system once a frame by the frame's deltaTime, after LateUpdate, and
// the render service draws the particles as quads facing the camera. Headless runs move them just the same.

#include "platform/render/ParticleModules.h"
#include "platform/render/RenderService.h"

#include <vector>

namespace platform {

class ParticleService;

class ParticleSystem final : public RenderComponent<ParticleSystem>, public InstanceSource {
    PLATFORM_COMPONENT(ParticleSystem)

public:
    struct Particle {
        Vector3 position;  // in the simulation space
        Vector3 velocity;
        float age;
        float lifetime;
        float size;      // start size
        float rotation;  // degrees about the line of sight
    };

    ParticleMainModule main;
    ParticleEmissionModule emission;
    ParticleShapeModule shape;
    ParticleSizeOverLifetimeModule sizeOverLifetime;
    ParticleColorOverLifetimeModule colorOverLifetime;

    // Starts a cycle from its beginning, unless the system is emitting already. Particles still alive stay.
    void Play();
    // Stops emitting; the particles alive live out their lives.
    void Stop();
    // Removes every particle at once; emitting goes on.
    void Clear();

    // Emitting, or waiting for its last particles to die.
    bool isPlaying() const { return playing_; }
    bool isStopped() const { return !playing_; }
    bool isEmitting() const { return playing_ && emitting_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    // Seconds into the current cycle.
    float time() const { return time_; }
    const std::vector<Particle>& particles() const { return particles_; }

    // Where a particle is in the world, how large it is and its colour, at its current age.
    Vector3 WorldPosition(const Particle& particle) const;
    float CurrentSize(const Particle& particle) const;
    Color CurrentColor(const Particle& particle) const;

    void AddInstances(const FrameEnvironment& environment, DrawList& drawList) const override;
    void VisitFields(FieldVisitor& visitor) override;

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class ParticleService;

    // Moves the system on by `deltaTime` seconds; true when it has stopped in this step.
    bool Advance(float deltaTime);
    // The project's gravity times the modifier, in the simulation space.
    Vector3 Gravity() const;
    // Emits over [from, to) of the cycle; `frameLeft` is the time from `from` to the end of the frame.
    void EmitDuring(float from, float to, float frameLeft, const Vector3& gravity);
    // Emits `count` particles that are `age` seconds old.
    void Emit(int count, float age, const Vector3& gravity);

    std::vector<Particle> particles_;
    float time_ = 0;
    float emissionDebt_ = 0;  // the part of a particle the rate has owed since the last one
    bool playing_ = false;
    bool emitting_ = false;
    ParticleService* service_ = nullptr;
};

}  // namespace platform
