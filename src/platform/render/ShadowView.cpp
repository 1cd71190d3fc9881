/*
 * Turns the light's direction and the camera's placement into one matrix: the box's centre is
 * taken into light space, snapped there, and wrapped in an orthographic projection.
 */
#include "platform/render/ShadowView.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace platform {

Matrix4 ShadowViewProjection(const FrameEnvironment& environment) {
    const float radius = environment.shadowDistance * 0.5f;
    const float depth = 150;  // metres before and behind the box's centre along the light
    Vector3 direction = glm::normalize(environment.lightDirection);
    // A nearly vertical light would be parallel to the y axis, leaving lookAt no sideways
    // direction.
    Vector3 up = std::abs(direction.y) > 0.99f ? Vector3{0, 0, 1} : Vector3{0, 1, 0};
    // Looking from the world origin keeps the texel grid still while the camera moves.
    Matrix4 lightView = glm::lookAtLH(Vector3{0, 0, 0}, direction, up);
    Vector3 centre = math::TransformPoint(lightView, environment.cameraPosition + environment.cameraForward * radius);
    const float texel = 2 * radius / ShadowMapSize;
    // With a shadow distance of 102.4 a texel is 0.1, so 3.27 becomes 3.2.
    centre.x = std::floor(centre.x / texel) * texel;
    centre.y = std::floor(centre.y / texel) * texel;
    return glm::orthoLH_NO(centre.x - radius, centre.x + radius, centre.y - radius, centre.y + radius,
                           centre.z - depth, centre.z + depth) *
           lightView;
}

}  // namespace platform
