#pragma once
// A platform of the finish row: the reward multiplier that its bed records for the level.

#include "platform/scene/Behaviour.h"

namespace game {

class Estrade final : public platform::Behaviour {
    PLATFORM_COMPONENT(Estrade)

public:
    float mult = 1;

    void VisitFields(platform::FieldVisitor& visitor) override;
};

}  // namespace game
