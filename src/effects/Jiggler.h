#pragma once
// Shakes its transform around the local pose it had on its first frame: each channel that is on (position,
// rotation, scale) is set every frame to the base value plus its amount times the sine of the channel's
// running phase, times `power`. A channel that is off leaves that property to other code. The stretcher
// drives `power` and the amounts of the jigglers on its hanging points.

#include "platform/scene/Behaviour.h"

namespace game {

class Jiggler final : public platform::Behaviour {
    PLATFORM_COMPONENT(Jiggler)

public:
    float power = 0.1f;  // multiplies every channel

    bool jigPosition = true;
    platform::Vector3 positionJigAmount{0, 0, 0};  // local offset at full swing
    float positionFrequency = 10;                  // radians of phase a second

    bool jigRotation = true;
    platform::Vector3 rotationJigAmount{0, 0, 0};  // Euler degrees at full swing, turned after the base
    float rotationFrequency = 10;

    bool jigScale = true;
    platform::Vector3 scaleJigAmount{0.1f, -0.1f, 0.1f};  // added to the base scale at full swing
    float scaleFrequency = 10;

    // The local pose captured on the first frame.
    const platform::Vector3& BasePosition() const { return basePosition; }
    const platform::Quaternion& BaseRotation() const { return baseRotation; }
    const platform::Vector3& BaseScale() const { return baseScale; }

    void Start() override;
    void Update() override;
    void VisitFields(platform::FieldVisitor& visitor) override;

private:
    float positionTime = 0;
    float rotationTime = 0;
    float scaleTime = 0;
    platform::Vector3 basePosition{0, 0, 0};
    platform::Quaternion baseRotation{1, 0, 0, 0};
    platform::Vector3 baseScale{1, 1, 1};
};

}  // namespace game
