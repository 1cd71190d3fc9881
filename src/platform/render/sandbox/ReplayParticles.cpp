/*
 * Counts frame time and, once `interval` seconds have built up, stops and replays the
 * ParticleSystem on the same object.
 */
#include "platform/render/sandbox/ReplayParticles.h"

#include "platform/app/Time.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/ComponentRegistry.h"

namespace platform {

void ReplayParticles::Update() {
    waited_ += Time::deltaTime();
    if (waited_ < interval) return;
    // The excess is dropped: with 0.3 s frames an interval of 2 fires every 2.1 s.
    waited_ = 0;
    if (auto* system = GetComponent<ParticleSystem>()) {
        system->Stop();
        system->Play();
    }
}

void ReplayParticles::VisitFields(FieldVisitor& visitor) {
    Behaviour::VisitFields(visitor);
    visitor.Field("interval", interval);
}

}  // namespace platform

PLATFORM_REGISTER_COMPONENT(platform::ReplayParticles)
