#include "runners/Pet.h"

#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/GameObject.h"
#include "runners/StatusAnimation.h"

PLATFORM_REGISTER_COMPONENT(game::Pet)

namespace game {

void Pet::OnCreate() {
    _animator = gameObject()->GetComponentInChildren<platform::Animator>();
    SetStatus(CharactorStatus::IDLE);
}

void Pet::SetStatus(CharactorStatus status) {
    if (status == charactorStatus) return;
    TraceStatusChange(*gameObject(), charactorStatus, status);
    charactorStatus = status;
    PlayStatusAnimation(*_animator, status);
}

void Pet::VisitFields(platform::FieldVisitor& visitor) {
    BaseBehaviour::VisitFields(visitor);
    visitor.Field("charactorStatus", charactorStatus);
}

}  // namespace game
