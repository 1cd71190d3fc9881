#pragma once
// Turns a particle effect into a one-shot that removes itself: on its first frame it switches the looping
// of its object's particle system off and asks to be told when the system stops; when told, it destroys
// its object and everything below it. The running cycle is finished first, whoever stops the system.

#include "platform/scene/Behaviour.h"

namespace game {

class ParticleAutoDestroyed final : public platform::Behaviour {
    PLATFORM_COMPONENT(ParticleAutoDestroyed)

public:
    void Start() override;
    void OnParticlesStopped() override;
};

}  // namespace game
