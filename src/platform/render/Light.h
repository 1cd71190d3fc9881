#pragma once
// The sun: a directional light shining along its object's forward, and the scene's light settings (ambient
// light and fog) that the renderer takes from the first live one of each.

#include "platform/math/Math.h"
#include "platform/render/RenderService.h"

namespace platform {

class Light final : public RenderComponent<Light> {
    PLATFORM_COMPONENT(Light)

public:
    Color color{1, 0.96f, 0.9f, 1};
    float intensity = 1;
    bool shadows = true;
    float shadowStrength = 0.55f;  // 0: no darkening, 1: shadowed ground gets only ambient light
    float shadowDistance = 40;     // metres of the view, from the camera, that get shadows

    Vector3 direction() const;

    void VisitFields(FieldVisitor& visitor) override;
};

// Ambient light, and fog that fades the far course into the horizon.
class RenderSettings final : public RenderComponent<RenderSettings> {
    PLATFORM_COMPONENT(RenderSettings)

public:
    Color ambientColor{0.58f, 0.62f, 0.7f, 1};
    bool fog = true;
    Color fogColor{0.78f, 0.88f, 0.98f, 1};
    float fogStartDistance = 35;
    float fogEndDistance = 140;

    void VisitFields(FieldVisitor& visitor) override;
};

}  // namespace platform
