// What the course does to a runner: the finish line, the end, turns and jump ramps it runs through; the
// soldiers, obstacles and tanks it runs into; the blasts that reach it; and the look-ahead rays that wake
// tanks and grenade posts before it gets there.

#include "core/DataManager.h"
#include "core/Game.h"
#include "effects/Sounds.h"
#include "hazards/Bomb.h"
#include "hazards/CoursePieces.h"
#include "hazards/Grenade.h"
#include "hazards/Panzer.h"
#include "platform/app/Log.h"
#include "platform/app/Trace.h"
#include "platform/math/Math.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/Physics.h"
#include "platform/scene/World.h"
#include "platform/tween/Tweens.h"
#include "runners/Charactor.h"
#include "runners/Pet.h"
#include "stretcher/Soldier.h"
#include "stretcher/Stretcher.h"

#include <glm/geometric.hpp>

namespace game {

namespace {

constexpr float FinishSpeed = 1200;
constexpr float TurnSeconds = 1;  // the runner's; its stretcher and bearer take 2
constexpr float ThrowBackSpeed = 8, ThrowBackLift = 15;
constexpr float VibrationIntensity = 0.5f;

void Vibrate() {
    if (DataManager* data = DataManager::Instance()) data->SetVibrator(VibrationIntensity);
}

// The piece's data component on the object or its nearest ancestor; a piece without it is a broken template.
template <class T>
T& PieceData(const platform::GameObject& piece) {
    T* found = piece.GetComponentInParent<T>(true);
    if (!found)
        throw platform::MissingReference("'" + piece.name() + "' is tagged as a piece but has no " +
                                         std::string(T::StaticTypeName));
    return *found;
}

}  // namespace

// Read from the transform at each call, so the direction follows the runner through bends:
// soldiers leave towards its current right-hand side.
platform::Vector3 Charactor::KnockOffDirection() const { return glm::normalize(transform()->right()); }

void Charactor::OnTriggerEnter(platform::Collider& other) {
    // A dead runner takes no more effects from the course's volumes, so a body thrown over the
    // line or onto a ramp neither wins nor jumps.
    if (charactorStatus == CharactorStatus::DEAD) return;
    platform::GameObject& volume = *other.gameObject();
    if (volume.CompareTag("finish")) {
        // The slide may start only once: a second finish volume would otherwise add another tween
        // moving the same transform.
        if (!isFinish) ReachFinishLine(volume);
    } else if (volume.CompareTag("end")) {
        Win();
        _stretcher->ThrowAllSoldier(KnockOffDirection());
    } else if (volume.CompareTag("turnoff")) {
        TakeTurn(volume);
    } else if (volume.CompareTag("jump")) {
        // The ramp's data is fetched before anything changes, so a ramp without a Bridge throws
        // while the runner still has its old status.
        auto& ramp = PieceData<Bridge>(volume);
        SetStatus(CharactorStatus::JUMP);
        Sounds::Play(Sounds::Jump);
        Vibrate();
        _stretcher->HoldSoldier(ramp.DropSoldier, KnockOffDirection());
    }
}

void Charactor::ReachFinishLine(const platform::GameObject& line) {
    isFinish = true;
    // This speed plays no part in the slide below, whose pace comes from pendingVelocity.
    Forward_Speed = FinishSpeed;
    optType = 1;
    platform::Transform* self = transform();
    platform::Vector3 lineAt = line.transform()->position();
    // The target takes x and z from the line's object and the height from the runner, so the slide
    // is level and the distance is purely horizontal.
    platform::Vector3 target{lineAt.x, self->position().y, lineAt.z};
    // The slide to the line keeps the speed the runner had before the line.
    float speedBefore = glm::length(pendingVelocity);
    // A runner 6 units away at speed 12 slides for 0.5 s. A standing runner gets 0 s instead of a
    // division by zero.
    float seconds = speedBefore > 0 ? glm::distance(self->position(), target) / speedBefore : 0;
    // While the tween owns the position the body is kinematic, so that gravity and contacts do not
    // pull against it. The completion callback sets both switches back, and until then the runner
    // stays in this state.
    isStopMove = true;
    _rigidbody->SetIsKinematic(true);
    auto slide = platform::MoveTo(self, target, seconds);
    // The callback captures this, so the tween must not complete after the runner is gone.
    slide->OnComplete([this] {
        isStopMove = false;
        _rigidbody->SetIsKinematic(false);
    });
    tweenList.push_back(slide);
}

void Charactor::TakeTurn(platform::GameObject& marker) {
    auto* turn = marker.GetComponent<TurnOff>();
    if (!turn) throw platform::MissingReference("the turn marker '" + marker.name() + "' has no TurnOff");
    // The flag lives on the marker, not on the runner: the first entry uses the marker up, and
    // without it another entry would add a second rotation on top of one still running.
    if (turn->isTrigger) return;
    turn->isTrigger = true;
    platform::Transform* self = transform();
    platform::Vector3 from = self->forward(), to = turn->dir->forward();
    // Multiplying from the left applies the turn about world axes to the present rotation. Facing
    // +Z with the marker's dir facing +X, the runner ends a quarter turn round, facing +X.
    platform::Quaternion turned = platform::math::FromToRotation(from, to) * self->rotation();
    tweenList.push_back(platform::RotateTo(self, turned, TurnSeconds));
    // Stretcher and bearer get the same pair of directions, taken before the tween moves the
    // runner, so all of them turn by the same angle.
    _stretcher->RotationStretcher(from, to);
    _pet->RotationStretcher(from, to);
}

void Charactor::OnCollisionEnter(const platform::Collision& collision) {
    platform::GameObject& hit = *collision.collider->gameObject();
    if (hit.CompareTag("soldier")) {
        auto& soldier = PieceData<Soldier>(hit);
        // A soldier is picked up once. The flag is raised before the soldier is stacked, so
        // further contacts with it end here.
        if (soldier.isExtricate) return;
        soldier.isExtricate = true;
        _stretcher->PutSoldier(soldier);
        Sounds::Play(Sounds::Pickup);
        Vibrate();
    } else if (hit.CompareTag("obstacle") || hit.CompareTag("panzer")) {
        // The runner is thrown back in either case; what it carries decides the rest. With
        // soldiers aboard it loses some and lives, with an empty stretcher the hit kills it.
        AddReactionFly(collision);
        Sounds::Play(Sounds::Hit);
        if (_stretcher->IsHaveSoldier()) {
            // The tag picks the component that holds the number of soldiers to drop, so an object
            // tagged panzer needs a Panzer and one tagged obstacle an Obstacle, on itself or on an
            // ancestor.
            int32_t count = hit.CompareTag("panzer") ? PieceData<Panzer>(hit).DropSoldier : PieceData<Obstacle>(hit).DropSoldier;
            Vibrate();
            _stretcher->HoldSoldier(count, KnockOffDirection());
        } else {
            DieOf(hit.tag());
        }
    }
}

void Charactor::DieOf(std::string_view cause) {
    platform::Trace::Event("death", {{"name", gameObject()->name()}, {"cause", std::string(cause)}});
    SetDie();
}

// Mirrors the heading about the contact normal. Running along (0,0,1) into a face with normal
// (0,0,-1), the dot product is -1 and the result (0,0,-1), straight back; a wall exactly side-on
// gives 0 and leaves the heading as it was. Without contacts the normal is taken as head-on.
void Charactor::AddReactionFly(const platform::Collision& collision) {
    isReactionFly = true;
    platform::Vector3 forward = transform()->forward();
    platform::Vector3 normal = collision.contacts.empty() ? -forward : collision.contacts[0].normal;
    ThrowBack(forward - 2 * glm::dot(forward, normal) * normal);
    _stretcher->SetIsJumping(true);
}

// The direction's vertical part affects only the normalizing; the lift is fixed. (0,0,-1) gives
// the velocity (0,15,-8), while straight up gives (0,15,0). A zero vector must not be passed,
// since it cannot be normalized.
void Charactor::ThrowBack(const platform::Vector3& direction) {
    platform::Vector3 d = glm::normalize(direction);
    _rigidbody->SetVelocity({ThrowBackSpeed * d.x, ThrowBackLift, ThrowBackSpeed * d.z});
}

void Charactor::IsBombed(platform::GameObject* bombObj, int32_t dropSoldier) {
    // A runner already caught by a blast ignores further ones, and this call then leaves their
    // bombs in place.
    if (isBombeding || !bombObj) return;
    auto* bomb = bombObj->GetComponent<Bomb>();
    if (!bomb) throw platform::MissingReference("'" + bombObj->name() + "' blew up but has no Bomb");
    platform::Vector3 at = transform()->position(), blast = bombObj->transform()->position();
    // The reach is measured from the runner's position and includes the edge: at exactly hurtDisc
    // the runner is still hit.
    if (glm::distance(at, blast) <= bomb->hurtDisc) {
        isBombeding = true;
        _stretcher->SetIsJumping(true);
        _rigidbody->SetVelocity({0, 0, 0});
        // Straight up when the bomb went off right at the runner.
        ThrowBack(at != blast ? at - blast : platform::math::Up);
        platform::Log::Info("Grenades exploded .....");
        // The same rule as for collisions, except that the caller supplies the number of soldiers
        // to drop.
        if (_stretcher->IsHaveSoldier()) {
            Vibrate();
            _stretcher->HoldSoldier(dropSoldier, KnockOffDirection());
        } else {
            DieOf("blast");
        }
    }
    // Reached whether or not the blast hit the runner, so a bomb that went off too far away is
    // removed as well.
    platform::Destroy(bombObj);
}

void Charactor::IsFindPanzerRadar() {
    platform::Transform* self = transform();
    platform::RaycastHit hit;
    // The ray starts one unit above the runner's origin and looks along its heading. It yields a
    // single hit, so an object on the panzer layer without the radar tag ends the search for this
    // call.
    if (!platform::Physics::Raycast(self->position() + self->up(), self->forward(), hit, Cfg::Panzer_Radar_Disc,
                                    platform::LayerMask::GetMask("panzer")))
        return;
    platform::GameObject* radar = hit.gameObject();
    if (!radar || !radar->CompareTag("radar")) return;
    auto* tank = radar->GetComponent<Panzer>();
    if (!tank) throw platform::MissingReference("the radar box '" + radar->name() + "' has no Panzer");
    // Asking first means a tank already under way is not set moving again on later calls.
    if (!tank->IsCanMove()) tank->SetIsCanMove(true);
}

void Charactor::IsFindGrenadeArea() {
    platform::Transform* self = transform();
    // All hits are walked, unlike in the tank search, so posts standing one behind another are
    // each told to throw. No record is kept here of the posts already told.
    for (const platform::RaycastHit& hit :
         platform::Physics::RaycastAll(self->position() + self->up(), self->forward(), Cfg::Grenade_Radar_Disc,
                                       platform::LayerMask::GetMask("grenade"))) {
        platform::GameObject* post = hit.gameObject();
        if (!post || !post->CompareTag("grenade")) continue;
        auto* grenade = post->GetComponent<Grenade>();
        if (!grenade) throw platform::MissingReference("the grenade post '" + post->name() + "' has no Grenade");
        grenade->ThrowGrenade();
    }
}

}  // namespace game
