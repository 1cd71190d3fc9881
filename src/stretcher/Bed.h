#pragma once
// A bed of the finish row. The first time the player's runner passes it, it records its platform's
// multiplier as the level's, takes the top two soldiers off the runner's stretcher onto its left and right
// mattresses (the top one to the left) and vibrates the phone.

#include "core/BaseBehaviour.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace game {

class Bed final : public BaseBehaviour {
    PLATFORM_COMPONENT(Bed)

public:
    // A soldier is laid this far above its mattress and flops down onto it.
    static constexpr float LayHeight = 0.7f;

    bool isTrigger = false;  // the player's runner has passed
    platform::Ref<platform::Transform> left;
    platform::Ref<platform::Transform> right;

    void VisitFields(platform::FieldVisitor& visitor) override;

protected:
    void OnCreate() override;
    void OnTriggerEnter(platform::Collider& other) override;
};

}  // namespace game
