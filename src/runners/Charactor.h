#pragma once
// The runner: the character that carries the front of a stretcher along the course. It owns the runner's
// status and the animation each status plays, and passes every status change on to its rear bearer.

#include "core/BaseBehaviour.h"
#include "core/Cfg.h"
#include "platform/anim/Animator.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Ref.h"
#include "runners/CharactorStatus.h"

#include <cstdint>
#include <string>

namespace game {

class Pet;
class PlayerController;
class Stretcher;

class Charactor : public BaseBehaviour {
    PLATFORM_COMPONENT(Charactor)

public:
    CharactorStatus charactorStatus = CharactorStatus::NONE;
    bool isCanMove = false;
    bool isReachEnd = false;  // the run is won
    bool isAI = false;
    int32_t ranking = 1;
    float gold = 0;
    int32_t id = 0;
    float LR_Speed = Cfg::LR_Speed;
    float Forward_Speed = 0;
    platform::Ref<Stretcher> _stretcher;
    platform::Ref<Pet> _pet;

    const std::string& CharactorName() const { return charactorName; }
    void SetCharactorName(std::string name) { charactorName = std::move(name); }

    // Stores the status, makes the body non-kinematic, plays the status's animation and tells the rear
    // bearer; the current status again changes nothing.
    void SetStatus(CharactorStatus status);
    void StartGame();
    void SetPet(Pet* pet);

    void VisitFields(platform::FieldVisitor& visitor) override;

protected:
    void OnCreate() override;

    platform::Ref<platform::Animator> animator;
    platform::Ref<platform::Rigidbody> _rigidbody;
    std::string charactorName;

private:
    // The rear bearer strikes the runner's pose: the jump a moment later, the victory as its second pose.
    void TellPet(CharactorStatus status);

    platform::Ref<PlayerController> _playerController;
};

}  // namespace game
