#pragma once
// The stretcher a runner carries, with the handles its two bearers hold and the point its rear bearer
// walks at.

#include "core/BaseBehaviour.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace game {

class Stretcher final : public BaseBehaviour {
    PLATFORM_COMPONENT(Stretcher)

public:
    platform::Ref<platform::Transform> F_L;  // front-left handle
    platform::Ref<platform::Transform> F_R;
    platform::Ref<platform::Transform> B_L;  // back-left handle
    platform::Ref<platform::Transform> B_R;
    platform::Ref<platform::Transform> Pet_Follow_Pos;  // the rear bearer walks at its x and z

    void VisitFields(platform::FieldVisitor& visitor) override;
};

}  // namespace game
