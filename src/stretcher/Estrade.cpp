/*
 * Holds the multiplier that Multiple writes and Bed reads, and shows it to field visitors.
 */
#include "stretcher/Estrade.h"

#include "platform/scene/ComponentRegistry.h"

PLATFORM_REGISTER_COMPONENT(game::Estrade)

namespace game {

void Estrade::VisitFields(platform::FieldVisitor& visitor) {
    Behaviour::VisitFields(visitor);
    visitor.Field("mult", mult);
}

}  // namespace game
