/*
 * Start sets the particle system to report its end through OnParticlesStopped, which destroys the
 * object; on an object without a particle system, Start changes nothing.
 */
#include "effects/ParticleAutoDestroyed.h"

#include "platform/render/ParticleSystem.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/GameObject.h"

PLATFORM_REGISTER_COMPONENT(game::ParticleAutoDestroyed)

namespace game {

void ParticleAutoDestroyed::Start() {
    auto* system = GetComponent<platform::ParticleSystem>();
    if (!system) return;
    platform::ParticleMainModule& main = system->main;
    main.looping = false;
    main.stopAction = platform::ParticleSystemStopAction::Callback;
}

void ParticleAutoDestroyed::OnParticlesStopped() { platform::Destroy(gameObject()); }

}  // namespace game
