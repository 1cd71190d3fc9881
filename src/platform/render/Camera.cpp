/*
 * Turns the camera object's placement and its lens fields into view and projection matrices,
 * worked out afresh on each call. WorldToScreenPoint chains the two and scales the result by the
 * current screen size, which also gives the aspect ratio. The main camera is found through the
 * current engine's render service.
 */
#include "platform/render/Camera.h"

#include "platform/app/Screen.h"
#include "platform/render/RenderService.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/GameObject.h"

#include <glm/gtc/matrix_transform.hpp>

namespace platform {

PLATFORM_REGISTER_COMPONENT(Camera)

Camera* Camera::main() {
    Engine* engine = Engine::CurrentOrNull();
    RenderService* service = engine ? engine->findService<RenderService>() : nullptr;
    return service ? service->mainCamera() : nullptr;
}

float Camera::aspect() const {
    Vector2 size = Screen::Current().size();
    // A screen without height counts as square, which avoids a division by zero.
    return size.y > 0 ? size.x / size.y : 1.0f;
}

Matrix4 Camera::worldToCameraMatrix() const {
    // The camera's placement without its scale, inverted: camera space has +Z ahead, +Y up, +X right.
    return glm::inverse(math::TRS(transform()->position(), transform()->rotation(), {1, 1, 1}));
}

Matrix4 Camera::projectionMatrix() const {
    return glm::perspectiveLH_NO(fieldOfView * math::Deg2Rad, aspect(), nearClipPlane, farClipPlane);
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    Vector4 view = worldToCameraMatrix() * Vector4(world, 1);
    Vector4 clip = projectionMatrix() * view;
    Vector2 size = Screen::Current().size();
    float w = clip.w != 0 ? clip.w : 1e-6f;
    // Dividing by w brings the visible range to -1..1, so 0.5 on a screen 800 pixels wide becomes
    // 0.75 * 800 = 600.
    return {(clip.x / w * 0.5f + 0.5f) * size.x, (clip.y / w * 0.5f + 0.5f) * size.y, view.z};
}

void Camera::VisitFields(FieldVisitor& visitor) {
    Component::VisitFields(visitor);
    visitor.Field("fieldOfView", fieldOfView);
    visitor.Field("nearClipPlane", nearClipPlane);
    visitor.Field("farClipPlane", farClipPlane);
    visitor.Field("backgroundColor", backgroundColor);
}

}  // namespace platform
