#pragma once
// The data of the simple course pieces: what a runner's contact reads off the piece it met.

#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

#include <cstdint>

namespace game {

// A barrier; its colliders are tagged "obstacle". Hitting it costs a runner this many soldiers.
class Obstacle final : public platform::Behaviour {
    PLATFORM_COMPONENT(Obstacle)

public:
    int32_t DropSoldier = 1;

    void VisitFields(platform::FieldVisitor& visitor) override;
};

// A jump ramp; its trigger is tagged "jump". Taking it costs a runner this many soldiers.
class Bridge final : public platform::Behaviour {
    PLATFORM_COMPONENT(Bridge)

public:
    int32_t DropSoldier = 1;

    void VisitFields(platform::FieldVisitor& visitor) override;
};

// A bend; its trigger is tagged "turnoff". The first runner through turns to face along `dir`.
class TurnOff final : public platform::Behaviour {
    PLATFORM_COMPONENT(TurnOff)

public:
    platform::Ref<platform::Transform> dir;
    bool isTrigger = false;  // the bend has turned its runner and turns no other

    void VisitFields(platform::FieldVisitor& visitor) override;
};

// An invisible wall: its mesh is hidden at creation, its colliders keep blocking.
class Wall final : public platform::Behaviour {
    PLATFORM_COMPONENT(Wall)

protected:
    void OnCreate() override;
};

}  // namespace game
