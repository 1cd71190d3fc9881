/*
 * Gives the sun's direction and passes the settings of both components to a field visitor. The
 * direction is read from the object's transform at each call, so turning the object turns the
 * light with nothing to update here.
 */
#include "platform/render/Light.h"

#include "platform/app/Engine.h"
#include "platform/render/RenderService.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Transform.h"

namespace platform {

PLATFORM_REGISTER_COMPONENT(Light)
PLATFORM_REGISTER_COMPONENT(RenderSettings)

Vector3 Light::direction() const { return transform()->forward(); }

// The base component's fields are visited first, then these under the names given here.
void Light::VisitFields(FieldVisitor& visitor) {
    Component::VisitFields(visitor);
    visitor.Field("color", color);
    visitor.Field("intensity", intensity);
    visitor.Field("shadows", shadows);
    visitor.Field("shadowStrength", shadowStrength);
    visitor.Field("shadowDistance", shadowDistance);
}

void RenderSettings::VisitFields(FieldVisitor& visitor) {
    Component::VisitFields(visitor);
    visitor.Field("ambientColor", ambientColor);
    visitor.Field("fog", fog);
    visitor.Field("fogColor", fogColor);
    visitor.Field("fogStartDistance", fogStartDistance);
    visitor.Field("fogEndDistance", fogEndDistance);
}

}  // namespace platform
