#include "runners/Charactor.h"

#include "core/BehaviourExtensions.h"
#include "core/Cfg.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/GameObject.h"
#include "runners/Pet.h"
#include "runners/PlayerController.h"
#include "runners/StatusAnimation.h"
#include "stretcher/Stretcher.h"

PLATFORM_REGISTER_COMPONENT(game::Charactor)

namespace game {

namespace {

// The rear bearer's jump starts this long after its runner's.
constexpr float PetJumpDelay = 0.1f;

}  // namespace

void Charactor::OnCreate() {
    _playerController = gameObject()->GetComponent<PlayerController>();
    animator = gameObject()->GetComponentInChildren<platform::Animator>();
    _rigidbody = gameObject()->GetComponentInChildren<platform::Rigidbody>();
    SetStatus(CharactorStatus::IDLE);
    Forward_Speed = Cfg::Forward_Speed;
}

void Charactor::SetStatus(CharactorStatus status) {
    if (status == charactorStatus) return;
    TraceStatusChange(*gameObject(), charactorStatus, status);
    charactorStatus = status;
    _rigidbody->SetIsKinematic(false);
    PlayStatusAnimation(*animator, status);
    TellPet(status);
}

void Charactor::TellPet(CharactorStatus status) {
    Pet* pet = _pet.get();
    if (!pet) return;
    switch (status) {
    case CharactorStatus::JUMP:
        BehaviourExtensions::Delay(*this, PetJumpDelay, [follower = _pet] {
            if (Pet* late = follower.get()) late->SetStatus(CharactorStatus::JUMP);
        });
        break;
    case CharactorStatus::VICTORY: pet->SetStatus(CharactorStatus::VICTORY1); break;
    default: pet->SetStatus(status); break;
    }
}

void Charactor::SetPet(Pet* pet) { _pet = pet; }

void Charactor::StartGame() {
    isCanMove = true;
    SetStatus(CharactorStatus::RUN);
}

void Charactor::VisitFields(platform::FieldVisitor& visitor) {
    BaseBehaviour::VisitFields(visitor);
    visitor.Field("charactorStatus", charactorStatus);
    visitor.Field("isCanMove", isCanMove);
    visitor.Field("isReachEnd", isReachEnd);
    visitor.Field("isAI", isAI);
    visitor.Field("ranking", ranking);
    visitor.Field("charactorName", charactorName);
    visitor.Field("gold", gold);
    visitor.Field("id", id);
    visitor.Field("LR_Speed", LR_Speed);
    visitor.Field("Forward_Speed", Forward_Speed);
    visitor.Field("_stretcher", _stretcher);
    visitor.Field("_pet", _pet);
}

}  // namespace game
