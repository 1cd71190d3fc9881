#pragma once
// The eye the scene is drawn from: its object's position and rotation, a vertical field of view, clip
// planes and the colour of the sky behind everything. The main camera is the first live one tagged
// "MainCamera" (or the first live one at all).

#include "platform/math/Math.h"
#include "platform/render/RenderService.h"

namespace platform {

class Camera final : public RenderComponent<Camera> {
    PLATFORM_COMPONENT(Camera)

public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    Color backgroundColor{0.49f, 0.76f, 0.96f, 1};

    static Camera* main();

    // Width over height of the screen it draws to.
    float aspect() const;
    Matrix4 worldToCameraMatrix() const;
    Matrix4 projectionMatrix() const;
    // Pixels from the screen's bottom-left corner, and the distance in front of the camera in z.
    Vector3 WorldToScreenPoint(const Vector3& world) const;

    void VisitFields(FieldVisitor& visitor) override;
};

}  // namespace platform
