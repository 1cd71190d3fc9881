#pragma once
// Plays the particle system of its object again from the start every `interval` seconds, so that a one-shot
// effect can be watched over and over.

#include "platform/scene/Behaviour.h"

namespace platform {

class ReplayParticles final : public Behaviour {
    PLATFORM_COMPONENT(ReplayParticles)

public:
    float interval = 2;

    void Update() override;
    void VisitFields(FieldVisitor& visitor) override;

private:
    float waited_ = 0;
};

}  // namespace platform
