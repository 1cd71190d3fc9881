#pragma once
// The player's steering: turns the finger's drags into the steering record that the runner reads.

#include "platform/scene/Behaviour.h"
#include "runners/Walk_L_R.h"

namespace game {

class PlayerController final : public platform::Behaviour {
    PLATFORM_COMPONENT(PlayerController)

public:
    Walk_L_R walk_l_r;

    void VisitFields(platform::FieldVisitor& visitor) override;
};

}  // namespace game
