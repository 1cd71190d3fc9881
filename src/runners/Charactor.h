#pragma once
// The runner: the character that carries the front of a stretcher along the course. It owns the runner's
// status and the animation each status plays, the jump arc, victory and death, its physical movement, and
// the per-frame work that keeps its stretcher and its rear bearer with it.

#include "core/BaseBehaviour.h"
#include "core/Cfg.h"
#include "platform/anim/Animator.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "runners/CharactorStatus.h"
#include "runners/Walk_L_R.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace game {

class Pet;
class PlayerController;
class Stretcher;

class Charactor : public BaseBehaviour {
    PLATFORM_COMPONENT(Charactor)

public:
    // The jump arc: this far along the runner's forward direction, this high, in this time.
    static constexpr float JumpLength = 9.2f;
    static constexpr float JumpHeight = 2;
    static constexpr float JumpSeconds = 0.9f;

    CharactorStatus charactorStatus = CharactorStatus::NONE;
    bool isCanMove = false;
    bool isReachEnd = false;  // the run is won
    bool isAI = false;
    int32_t ranking = 1;
    float gold = 0;
    int32_t id = 0;
    float LR_Speed = Cfg::LR_Speed;
    float Forward_Speed = 0;  // Cfg::Forward_Speed from creation on
    platform::Ref<Stretcher> _stretcher;
    platform::Ref<Pet> _pet;

    const std::string& CharactorName() const { return charactorName; }
    void SetCharactorName(std::string name) { charactorName = std::move(name); }

    // Stores the status, makes the body non-kinematic, plays the status's animation (a jump also starts the
    // arc) and tells the rear bearer; the current status again changes nothing.
    void SetStatus(CharactorStatus status);
    void StartGame();
    void SetPet(Pet* pet);
    void Win();
    // Collapses as a ragdoll with the rear bearer. Unguarded: a second call repeats all but the status change.
    void SetDie();

    // Contacts with the course: triggers (finish, end, turn, jump ramp) and collisions (soldier, obstacle,
    // tank). Pieces are known by their tags.
    void OnTriggerEnter(platform::Collider& other) override;
    void OnCollisionEnter(const platform::Collision& collision) override;
    // Thrown back off an obstacle or a tank, reflected about the contact's normal.
    void AddReactionFly(const platform::Collision& collision);
    // A bomb's blast: within its radius the runner is thrown away from it and loses `dropSoldier` soldiers,
    // or dies with an empty stretcher. The bomb goes either way, unless a blast is already throwing the runner.
    void IsBombed(platform::GameObject* bombObj, int32_t dropSoldier);
    // The look-ahead rays: a tank's radar box wakes its tank, a grenade post throws.
    void IsFindPanzerRadar();
    void IsFindGrenadeArea();

    // One physics step of movement with the steering record: the body's velocity moves 35 % of the way to
    // the forward speed plus the sideways steering (plus gravity in the air).
    void Move(Walk_L_R dir);
    // The "ground" collider from 1 unit above to 0.5 below the runner's origin, or none.
    platform::GameObject* isOnGround() const;
    // Whether a "footlog" collider lies within 1 unit below the point 1 unit above the origin.
    bool isOnAir() const;

    void VisitFields(platform::FieldVisitor& visitor) override;

protected:
    void OnCreate() override;
    void Start() override;
    // Turns the model into the steering, and places the stretcher and the rear bearer.
    void Update() override;
    // Ends knock-backs, and wins once past the finish line with an empty stretcher.
    void LateUpdate() override;

    platform::Ref<platform::Animator> animator;
    platform::Ref<platform::GameObject> endTarget;
    std::string charactorName;
    platform::Vector3 pendingVelocity{0, 0, 0};
    platform::Ref<platform::Rigidbody> _rigidbody;

private:
    void StartJumpArc();
    void ReachFinishLine(const platform::GameObject& line);
    void TakeTurn(platform::GameObject& marker);
    // Dies of what hit it ("obstacle", "panzer" or "blast"), which the trace records.
    void DieOf(std::string_view cause);
    // Flies off at 8 along `direction`'s horizontal part and 15 up.
    void ThrowBack(const platform::Vector3& direction);
    // The runner's right, normalised: the way soldiers are thrown off the stack.
    platform::Vector3 KnockOffDirection() const;
    // Places the stretcher at the hanging point and the rear bearer at its follow point, at the runner's y.
    void CarryAlong();
    // The rear bearer strikes the runner's pose: the jump a moment later, the victory as its second pose.
    void TellPet(CharactorStatus status);

    platform::Ref<PlayerController> _playerController;
    std::string _steering = "state";
    int32_t optType = 0;  // 0: steering moves the runner sideways, 1: steering is ignored
    bool isFinish = false;
    platform::Ref<platform::Transform> turnOff_dir;
    platform::Ref<platform::Transform> _HangingPoint;
    platform::Ref<platform::Transform> _Root;
    bool isIdleCompeled = false;
    bool isReactionFly = false;
    bool isBombeding = false;
    bool isJumping = false;
    platform::Vector3 _preVelocity{0, 0, 0};
    bool isStopMove = false;
    float rotateY = 0;  // the model root's smoothed steering yaw, degrees
};

}  // namespace game
