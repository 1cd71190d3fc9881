#pragma once
// Puts a carrier's hands on the stretcher's handles in the animation's IK pass: the runner's on the front
// pair, the rear bearer's on the back pair. The hands let go in the victory poses, in death, and when the
// pair is not whole.

#include "platform/anim/Animator.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

#include <cstdint>

namespace game {

class IKController final : public platform::Behaviour {
    PLATFORM_COMPONENT(IKController)

public:
    platform::Ref<platform::Transform> F_L;
    platform::Ref<platform::Transform> F_R;
    platform::Ref<platform::Transform> B_L;
    platform::Ref<platform::Transform> B_R;
    int32_t P_Type = 0;  // 0: the hands hold the front pair, 1: the back pair

    void VisitFields(platform::FieldVisitor& visitor) override;

protected:
    void Start() override;
    void OnIK(int layerIndex) override;

    platform::Ref<platform::Animator> animator;
};

}  // namespace game
