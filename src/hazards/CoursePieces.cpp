/*
 * Registers the four course pieces as components and passes the fields of three of them to a
 * visitor, the base class's first. Wall adds no fields; it acts once, at creation.
 */
#include "hazards/CoursePieces.h"

#include "platform/render/MeshRenderer.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/GameObject.h"

PLATFORM_REGISTER_COMPONENT(game::Obstacle)
PLATFORM_REGISTER_COMPONENT(game::Bridge)
PLATFORM_REGISTER_COMPONENT(game::TurnOff)
PLATFORM_REGISTER_COMPONENT(game::Wall)

namespace game {

void Obstacle::VisitFields(platform::FieldVisitor& visitor) {
    Behaviour::VisitFields(visitor);
    visitor.Field("DropSoldier", DropSoldier);
}

void Bridge::VisitFields(platform::FieldVisitor& visitor) {
    Behaviour::VisitFields(visitor);
    visitor.Field("DropSoldier", DropSoldier);
}

void TurnOff::VisitFields(platform::FieldVisitor& visitor) {
    Behaviour::VisitFields(visitor);
    visitor.Field("dir", dir);
    visitor.Field("isTrigger", isTrigger);
}

void Wall::OnCreate() {
    // A renderer on the wall's own object is switched off, and a wall without one is left alone.
    if (auto* renderer = gameObject()->GetComponent<platform::MeshRenderer>()) renderer->SetEnabled(false);
}

}  // namespace game
