/*
 * Gives the main camera this map's sky colour whenever the component is enabled, and does nothing
 * if there is no main camera.
 */
#include "levels/MapSky.h"

#include "platform/render/Camera.h"
#include "platform/scene/ComponentRegistry.h"

PLATFORM_REGISTER_COMPONENT(game::MapSky)

namespace game {

void MapSky::VisitFields(platform::FieldVisitor& visitor) {
    Behaviour::VisitFields(visitor);
    visitor.Field("color", color);
}

void MapSky::OnEnable() {
    if (platform::Camera* camera = platform::Camera::main()) camera->backgroundColor = color;
}

}  // namespace game
