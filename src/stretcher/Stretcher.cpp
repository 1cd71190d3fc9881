#include "stretcher/Stretcher.h"

#include "platform/scene/ComponentRegistry.h"

PLATFORM_REGISTER_COMPONENT(game::Stretcher)

namespace game {

void Stretcher::VisitFields(platform::FieldVisitor& visitor) {
    BaseBehaviour::VisitFields(visitor);
    visitor.Field("F_L", F_L);
    visitor.Field("F_R", F_R);
    visitor.Field("B_L", B_L);
    visitor.Field("B_R", B_R);
    visitor.Field("Pet_Follow_Pos", Pet_Follow_Pos);
}

}  // namespace game
