#include "stretcher/Soldier.h"

#include "core/BehaviourExtensions.h"
#include "core/Game.h"
#include "core/TransformExtensions.h"
#include "platform/app/Log.h"
#include "platform/app/Random.h"
#include "platform/physics/LayerMask.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/tween/Tweens.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <string>

PLATFORM_REGISTER_COMPONENT(game::Soldier)

namespace game {

namespace {

constexpr int DeadAnimationState = 5;
constexpr float SettleSeconds = 3;     // after it starts lying down, a lying soldier's pelvis is fixed
constexpr float LieDownNear = 40;      // metres from the runner's start within which soldiers lie down at once
constexpr float LieDownSpread = 30;    // metres a second at which the lying down spreads farther out
constexpr float WatchAfter = 1;        // seconds after the knock before the rest watch begins
constexpr float SinkAtLatest = 4;      // seconds after the knock
constexpr float SinkDepth = 2;
constexpr float SinkSeconds = 2;
constexpr float BedSlideSeconds = 0.5f;

}  // namespace

void Soldier::OnCreate() {
    animator = gameObject()->GetComponentInChildren<platform::Animator>(true);
    ragdoll = gameObject()->GetComponentInChildren<platform::RagdollController>(true);
    if (platform::RagdollController* body = ragdoll.get())
        body->SetState(platform::RagdollState::Dead);
    else
        platform::Log::Warning("the soldier '" + gameObject()->name() + "' has no ragdoll");
    Pelvis = TransformExtensions::GetChildByName(transform(), "Bip001 Pelvis");
    if (!Pelvis) platform::Log::Warning("the soldier '" + gameObject()->name() + "' has no 'Bip001 Pelvis'");
    SetStatus(CharactorStatus::NONE);
    // Drawn in this order, so that a seed replays the same poses.
    int x = platform::Random::Range(-90, 90);
    int y = platform::Random::Range(0, 360);
    int z = platform::Random::Range(-90, 90);
    transform()->SetLocalEulerAngles({static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)});
    StartClearOfTheGround();
}

void Soldier::StartClearOfTheGround() {
    // The level stands a soldier on the ground. Tipped over by its rotation, the body may reach below that,
    // into the ground, where the solver pushes the buried limbs out against their joints for as long as
    // the soldier lies there: they twitch, never sleep and cost every step. It starts just above instead.
    platform::RagdollController* body = ragdoll.get();
    if (!body) return;
    float below = transform()->position().y - body->LowestPoint();
    if (below > 0) transform()->SetPosition(transform()->position() + platform::Vector3{0, below, 0});
}

void Soldier::Start() {
    float wait = WaitBeforeLyingDown();
    if (wait <= 0) return LieDown();
    // Held asleep in the pose it was put in until its turn comes.
    for (platform::Rigidbody* body : gameObject()->GetComponentsInChildren<platform::Rigidbody>()) body->Sleep();
    BehaviourExtensions::Delay(*this, wait, [this] {
        for (platform::Rigidbody* body : gameObject()->GetComponentsInChildren<platform::Rigidbody>())
            if (!body->isKinematic()) body->WakeUp();
        LieDown();
    });
}

float Soldier::WaitBeforeLyingDown() const {
    // A level's soldiers lying down all at once would make the first second's physics steps several times
    // slower than any later one. Those near the runner's start lie down at once; the farther off one is,
    // the later it does, while the intro and the camera's swing onto the course keep it out of sight or
    // deep in the fog, and long before the runner comes near.
    Game* game = Game::Instance();
    if (!game || game->players.empty() || !game->players[0]) return 0;
    float away = glm::distance(game->players[0]->transform()->position(), transform()->position());
    return std::max(away - LieDownNear, 0.0f) / LieDownSpread;
}

void Soldier::LieDown() {
    BehaviourExtensions::Delay(*this, SettleSeconds, [this] {
        pelvis_rigd = PelvisBody();
        // A soldier already flung or bedded moves on its own by now: fixing it would freeze it mid-air.
        if (!pelvis_rigd || released_) return;
        pelvis_rigd->SetIsKinematic(true);
        // Its limbs lie still until something touches them: one whose pose strains its joints would
        // otherwise twitch for ever, and be simulated every step for it.
        for (platform::Rigidbody* limb : gameObject()->GetComponentsInChildren<platform::Rigidbody>())
            if (!limb->isKinematic()) limb->Sleep();
    });
}

void Soldier::Update() {
    if (fromStretcheerDrop != Watching) return;
    platform::Rigidbody* body = pelvis_rigd.get();
    if (body && glm::length(body->velocity()) <= RestSpeed) Sink();
}

platform::Rigidbody* Soldier::PelvisBody() const {
    platform::Transform* pelvis = Pelvis.get();
    return pelvis ? pelvis->gameObject()->GetComponent<platform::Rigidbody>() : nullptr;
}

void Soldier::SetStatus(CharactorStatus status) {
    if (status == charactorStatus) return;
    charactorStatus = status;
    if (status != CharactorStatus::DEAD) return;
    if (platform::Animator* animation = animator.get()) animation->SetInteger("state", DeadAnimationState);
}

void Soldier::AlterLayer(std::string_view LayerName) {
    int layer = platform::LayerMask::NameToLayer(LayerName);
    if (layer < 0) {
        platform::Log::Warning("the soldier '" + gameObject()->name() + "' cannot move to the unknown layer '" +
                               std::string(LayerName) + "'");
        return;
    }
    for (platform::Rigidbody* body : gameObject()->GetComponentsInChildren<platform::Rigidbody>(true))
        body->gameObject()->SetLayer(layer);
}

void Soldier::AddForce(const platform::Vector3& dir, bool isDestroy) {
    released_ = true;
    AlterLayer("dropSoldier");
    // Recorded now at the latest, so that the rest watch of a soldier knocked off early has a body to read.
    if (!pelvis_rigd) pelvis_rigd = PelvisBody();
    if (platform::Rigidbody* body = pelvis_rigd.get()) {
        body->SetIsKinematic(false);
        body->AddForce(dir * FlingImpulse, platform::ForceMode::Impulse);
    }
    if (!isDestroy) return;
    BehaviourExtensions::Delay(*this, WatchAfter, [this] { fromStretcheerDrop = Watching; });
    BehaviourExtensions::Delay(*this, SinkAtLatest, [this] { Sink(); });
}

void Soldier::Sink() {
    fromStretcheerDrop = Sinking;
    if (platform::RagdollController* body = ragdoll.get()) body->gameObject()->SetActive(false);
    platform::Vector3 below = transform()->position() - platform::Vector3{0, SinkDepth, 0};
    auto sink = platform::MoveTo(transform(), below, SinkSeconds);
    sink->OnComplete([this] { platform::Destroy(gameObject()); });
    tweenList.push_back(sink);
}

void Soldier::MoveToBed(const platform::Vector3& pos) {
    released_ = true;
    auto slide = platform::MoveTo(Pelvis, pos, BedSlideSeconds);
    slide->OnComplete([this] {
        SetDie();
        if (platform::Rigidbody* body = PelvisBody()) body->SetIsKinematic(false);
        // The limbs trailed the slide; they flop down where the soldier lies instead of flinging it off.
        for (platform::Rigidbody* limb : gameObject()->GetComponentsInChildren<platform::Rigidbody>(true)) {
            limb->SetVelocity({0, 0, 0});
            limb->SetAngularVelocity({0, 0, 0});
        }
        // Riders touch nothing; on the bed the soldier lies on the mattress like any fallen one.
        AlterLayer("dropSoldier");
    });
    tweenList.push_back(slide);
}

void Soldier::SetDeadAnim() {
    if (platform::RagdollController* body = ragdoll.get()) body->SetState(platform::RagdollState::Alive);
    SetStatus(CharactorStatus::DEAD);
}

void Soldier::SetDie() {
    if (platform::RagdollController* body = ragdoll.get()) body->SetState(platform::RagdollState::Dead);
}

void Soldier::VisitFields(platform::FieldVisitor& visitor) {
    BaseBehaviour::VisitFields(visitor);
    visitor.Field("isExtricate", isExtricate);
    visitor.Field("ragdoll", ragdoll);
    visitor.Field("animator", animator);
    visitor.Field("charactorStatus", charactorStatus);
    visitor.Field("Pelvis", Pelvis);
    visitor.Field("fromStretcheerDrop", fromStretcheerDrop);
    visitor.Field("pelvis_rigd", pelvis_rigd);
}

}  // namespace game
