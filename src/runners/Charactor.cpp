/*
 * Drives the runner through its statuses: `SetStatus` resets the body, plays the animation, starts
 * a jump's arc and informs the rear bearer. `Move` steers the rigid body by velocity, except while
 * a jump's tween, a knock-back or a stop holds it off. `Update` turns the model and brings the
 * stretcher and bearer along, and `LateUpdate` ends knock-backs and notices the win. The flags
 * `isJumping`, `isReactionFly`, `isBombeding` and `isFinish` are the shared state by which these
 * methods keep out of each other's way.
 */
#include "runners/Charactor.h"

#include "core/BehaviourExtensions.h"
#include "core/Game.h"
#include "core/TransformExtensions.h"
#include "platform/anim/RagdollController.h"
#include "platform/app/Time.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/Physics.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/tween/Tweens.h"
#include "runners/Pet.h"
#include "runners/PlayerController.h"
#include "runners/Carrier.h"
#include "stretcher/Stretcher.h"

#include <glm/geometric.hpp>

PLATFORM_REGISTER_COMPONENT(game::Charactor)

namespace game {

namespace {

constexpr float PetJumpDelay = 0.1f;       // the rear bearer's jump starts this long after its runner's
constexpr float IdleSettleSeconds = 0.5f;  // after the first frame
constexpr float SteeringShare = 0.35f;     // of the gap to the target velocity closed every physics step
constexpr float YawSmoothing = 0.1f;       // of the gap to the target yaw closed every frame
// A knocked-back runner no faster than this is back on its feet. Its flight leaves it at 8 sideways, so
// landing on a course without friction it would glide on at 8 and a hair for ever: the hair is forgiven.
constexpr float KnockBackEndSpeed = 8 + 0.05f;
constexpr float KnockBackExtraGravity = 0.1f;
constexpr int VictoryCamera = 3, DeathCamera = 2;
// A runner this far below the ground has fallen off the course: it would meet neither the finish nor the end,
// so the fall ends its run.
constexpr float FallenBelow = -10;

}  // namespace

void Charactor::OnCreate() {
    _playerController = gameObject()->GetComponent<PlayerController>();
    animator = gameObject()->GetComponentInChildren<platform::Animator>();
    _rigidbody = gameObject()->GetComponentInChildren<platform::Rigidbody>();
    // Needs the animator and the body found above, since a status change uses both. The status
    // starts as NONE, so IDLE counts as a change and is really applied.
    SetStatus(CharactorStatus::IDLE);
    Forward_Speed = Cfg::Forward_Speed;
}

void Charactor::Start() {
    // Throws for a runner whose name does not lead to a model, so the mistake shows at the start
    // and not in `Update`.
    _Root = &FindModelRoot(*gameObject());
    _HangingPoint = TransformExtensions::GetChildByName(transform(), "HangingPoint");
    BehaviourExtensions::Delay(*this, IdleSettleSeconds, [this] { isIdleCompeled = true; });
}

void Charactor::SetStatus(CharactorStatus status) {
    // `Move` asks for RUN on every grounded step, so repeats must cost nothing; this also keeps a
    // repeated JUMP from starting a second arc.
    if (status == charactorStatus) return;
    TraceStatusChange(*gameObject(), charactorStatus, status);
    charactorStatus = status;
    // Undoes the kinematic state left by a jump. Whoever wants a kinematic body in the new status
    // has to set it after this line, as the jump arc, `Win` and `SetDie` do.
    _rigidbody->SetIsKinematic(false);
    PlayStatusAnimation(*animator, _steering, status);
    if (status == CharactorStatus::JUMP) StartJumpArc();
    TellPet(status);
}

void Charactor::StartJumpArc() {
    // The tween sets the position during the jump, so physics must not move the body as well.
    // Landing clears only the jumping flags; the body is released by the next status change, such
    // as the RUN that `Move` sets on the ground.
    _rigidbody->SetIsKinematic(true);
    isJumping = true;
    _stretcher->SetIsJumping(true);
    platform::Transform* self = transform();
    // A runner at z 10 facing along +z lands at z 19.2. The landing height is the take-off height
    // when the forward direction is level.
    platform::Vector3 landing = self->position() + glm::normalize(self->forward()) * JumpLength;
    auto arc = platform::JumpTo(self, landing, JumpHeight, 1, JumpSeconds);
    // The arc moves the runner after the frame's step has placed its stretcher and bearer: they catch up
    // before the hands are put on the handles.
    arc->OnUpdate([this] { CarryAlong(); });
    arc->OnComplete([this] {
        isJumping = false;
        _stretcher->SetIsJumping(false);
    });
    tweenList.push_back(arc);
}

void Charactor::TellPet(CharactorStatus status) {
    Pet* pet = _pet.get();
    if (!pet) return;
    switch (status) {
    case CharactorStatus::JUMP:
        // The reference is captured by value and resolved again when the delay ends, so a bearer
        // that has gone by then is skipped.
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

void Charactor::Win() {
    // `LateUpdate` calls this every frame once the finish is passed and the stretcher is empty;
    // the flag lets only the first call through.
    if (isReachEnd) return;
    isCanMove = false;
    isReachEnd = true;
    SetStatus(CharactorStatus::VICTORY);
    // Comes after `SetStatus`, which has just made the body non-kinematic.
    _rigidbody->SetIsKinematic(true);
    _stretcher->AddRigidBody();
    if (Game* game = Game::Instance()) game->SwitchCineCamera(VictoryCamera);
}

void Charactor::SetDie() {
    SetStatus(CharactorStatus::DEAD);
    // As in `Win`, this has to follow the status change or it would be undone.
    _rigidbody->SetIsKinematic(true);
    auto* ragdoll = gameObject()->GetComponentInChildren<platform::RagdollController>(true);
    if (!ragdoll) throw platform::MissingReference("the runner '" + gameObject()->name() + "' has no ragdoll");
    ragdoll->SetEnabled(true);
    ragdoll->SetMode(platform::RagdollMode::Active);
    ragdoll->SetState(platform::RagdollState::Dead);
    _stretcher->AddRigidBody();
    _pet->SetDie();
    if (Game* game = Game::Instance()) game->SwitchCineCamera(DeathCamera);
}

void Charactor::Move(Walk_L_R dir) {
    // During a jump or a knock-back the velocity is left alone, so steering cannot bend the
    // flight.
    if (charactorStatus == CharactorStatus::DEAD || isReactionFly || isJumping || isBombeding || isStopMove ||
        !isCanMove)
        return;
    float dt = platform::Time::deltaTime();
    platform::Transform* self = transform();
    pendingVelocity = self->forward() * Forward_Speed * dt;
    if (optType == 0) pendingVelocity += glm::normalize(self->right()) * dir.speed * LR_Speed * dt;
    if (isOnGround())
        SetStatus(CharactorStatus::RUN);
    else
        pendingVelocity += platform::Physics::gravity();
    platform::Vector3 velocity = _rigidbody->velocity();
    // Closes a fixed share of the gap each step: from 0 towards 10 the velocity goes 3.5, 5.775,
    // 7.25, so changes of direction are eased rather than abrupt.
    _rigidbody->SetVelocity(velocity + SteeringShare * (pendingVelocity - velocity));
}

platform::GameObject* Charactor::isOnGround() const {
    platform::Transform* self = transform();
    platform::RaycastHit hit;
    // Starting 1 unit up lets the ray hit ground level with the origin or slightly above it, which
    // a ray from the origin itself could miss.
    if (!platform::Physics::Raycast(self->position() + self->up(), -self->up(), hit, 1.5f,
                                    platform::LayerMask::GetMask("ground")))
        return nullptr;
    return hit.gameObject();
}

bool Charactor::isOnAir() const {
    platform::Transform* self = transform();
    return platform::Physics::Raycast(self->position() + self->up(), -self->up(), 1,
                                      platform::LayerMask::GetMask("footlog"));
}

void Charactor::Update() {
    if (charactorStatus == CharactorStatus::DEAD || !isCanMove) return;
    // Checked only while the runner may move, and before anything else, so a fallen runner does no
    // further work this frame.
    if (transform()->position().y < FallenBelow) return DieOf("fall");
    IsFindPanzerRadar();
    IsFindGrenadeArea();
    const Walk_L_R& steering = _playerController->walk_l_r;
    float target = isJumping || isReactionFly || isBombeding ? 0 : steering.rotateY;
    // In flight the target is 0, so the model eases back to straight, while past the finish it
    // snaps there. Towards a target of 30 the yaw goes 3, 5.7, 8.13.
    rotateY = isFinish ? 0 : rotateY + YawSmoothing * (target - rotateY);
    _Root->SetLocalEulerAngles({0, rotateY, 0});
    if (Stretcher* stretcher = _stretcher.get()) {
        stretcher->SetLRMoveSpeed(isFinish ? 0 : steering.speed);
        stretcher->SetModelLocalEulerAngles(rotateY);
    }
    if (Pet* pet = _pet.get()) pet->SetModelLocalEulerAngles(rotateY);
    CarryAlong();
}

void Charactor::CarryAlong() {
    // The stretcher goes first because the bearer's x and z are read from the stretcher's follow
    // point.
    if (Stretcher* stretcher = _stretcher.get()) stretcher->SetWorldPosition(_HangingPoint->position());
    if (Pet* pet = _pet.get()) {
        platform::Vector3 follow = _stretcher->Pet_Follow_Pos->position();
        pet->SetWorldPosition({follow.x, transform()->position().y, follow.z});
    }
}

void Charactor::LateUpdate() {
    _preVelocity = _rigidbody->velocity();
    if (isReactionFly || isBombeding) {
        // The whole speed counts, vertical part included: a throw of 8 sideways and 15 up starts
        // at 17, well above the limit.
        if (glm::length(_preVelocity) > KnockBackEndSpeed) {
            platform::Vector3 velocity = _rigidbody->velocity();
            // Added once a frame on top of normal gravity: with a gravity of -10 each frame takes
            // another 1 off the upward speed.
            velocity.y += KnockBackExtraGravity * platform::Physics::gravity().y;
            _rigidbody->SetVelocity(velocity);
        } else {
            // Both flags may be set at once, so each is looked at; the stretcher's jumping state
            // is released along with them.
            for (bool* knockedBack : {&isReactionFly, &isBombeding}) {
                if (!*knockedBack) continue;
                *knockedBack = false;
                _stretcher->SetIsJumping(false);
            }
        }
    }
    if (isFinish && !_stretcher->IsHaveSoldier()) Win();
}

// A visitor sees only what is listed here, after the base class's fields, so a new field needs its
// own line. Running state such as `isJumping` and `rotateY` is passed along with the settings.
void Charactor::VisitFields(platform::FieldVisitor& visitor) {
    BaseBehaviour::VisitFields(visitor);
    visitor.Field("_playerController", _playerController);
    visitor.Field("animator", animator);
    visitor.Field("charactorStatus", charactorStatus);
    visitor.Field("_steering", _steering);
    visitor.Field("endTarget", endTarget);
    visitor.Field("isCanMove", isCanMove);
    visitor.Field("isReachEnd", isReachEnd);
    visitor.Field("isAI", isAI);
    visitor.Field("ranking", ranking);
    visitor.Field("charactorName", charactorName);
    visitor.Field("gold", gold);
    visitor.Field("id", id);
    visitor.Field("LR_Speed", LR_Speed);
    visitor.Field("Forward_Speed", Forward_Speed);
    visitor.Field("optType", optType);
    visitor.Field("isFinish", isFinish);
    visitor.Field("pendingVelocity", pendingVelocity);
    visitor.Field("_rigidbody", _rigidbody);
    visitor.Field("turnOff_dir", turnOff_dir);
    visitor.Field("_HangingPoint", _HangingPoint);
    visitor.Field("_stretcher", _stretcher);
    visitor.Field("_Root", _Root);
    visitor.Field("isIdleCompeled", isIdleCompeled);
    visitor.Field("_pet", _pet);
    visitor.Field("isReactionFly", isReactionFly);
    visitor.Field("isBombeding", isBombeding);
    visitor.Field("isJumping", isJumping);
    visitor.Field("_preVelocity", _preVelocity);
    visitor.Field("isStopMove", isStopMove);
    visitor.Field("rotateY", rotateY);
}

}  // namespace game
