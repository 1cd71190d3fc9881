#pragma once
// Plays the stack's life in the StackSandbox scene: a runner lifts a line of soldiers onto its stretcher
// while steering left and right, has four knocked off, lifts the rest and runs across the finish row, whose
// beds unload it. The camera follows from behind and above.

#include "platform/scene/Behaviour.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

#include <vector>

namespace game {

class Soldier;
class Stretcher;

class StackSandbox final : public platform::Behaviour {
    PLATFORM_COMPONENT(StackSandbox)

public:
    platform::Ref<platform::GameObject> runner;  // a runner template instance, tagged "Player"
    platform::Ref<platform::Transform> soldiers;  // the soldiers lying ready, lifted in child order
    platform::Ref<platform::Transform> viewer;    // the camera that follows the runner
    float pickInterval = 0.2f;
    float knockAt = 4.5f;  // seconds: four soldiers are knocked off
    float runAt = 6.5f;    // seconds: the runner sets off for the finish row
    float runSpeed = 12;

    void VisitFields(platform::FieldVisitor& visitor) override;

protected:
    void Start() override;
    void Update() override;

private:
    platform::Ref<Stretcher> stretcher_;
    std::vector<platform::Ref<Soldier>> lying_;
    float clock_ = 0;
    size_t picked_ = 0;
    bool knocked_ = false;
};

}  // namespace game
