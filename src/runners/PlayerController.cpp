#include "runners/PlayerController.h"

#include "platform/scene/ComponentRegistry.h"

PLATFORM_REGISTER_COMPONENT(game::PlayerController)

namespace game {

void PlayerController::VisitFields(platform::FieldVisitor& visitor) {
    Behaviour::VisitFields(visitor);
    visitor.Field("walk_l_r.dir", walk_l_r.dir);
    visitor.Field("walk_l_r.speed", walk_l_r.speed);
    visitor.Field("walk_l_r.rotateY", walk_l_r.rotateY);
}

}  // namespace game
