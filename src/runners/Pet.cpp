/*
 * Moves, turns, animates and collapses the rear bearer on request, with no per-frame work of its
 * own. Creation finds the animator that status changes write to, and Start finds the model root.
 * Position and bends act on the whole object while the steering lean acts on the model root alone,
 * so neither overwrites the other.
 */
#include "runners/Pet.h"

#include "platform/anim/RagdollController.h"
#include "platform/math/Math.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/tween/Tweens.h"
#include "runners/Carrier.h"

PLATFORM_REGISTER_COMPONENT(game::Pet)

namespace game {

void Pet::OnCreate() {
    _animator = gameObject()->GetComponentInChildren<platform::Animator>();
    // Must follow the animator lookup, which SetStatus relies on. With the status still at its
    // default NONE, IDLE counts as a change and is really played.
    SetStatus(CharactorStatus::IDLE);
}

void Pet::Start() { _Root = &FindModelRoot(*gameObject()); }

void Pet::SetStatus(CharactorStatus status) {
    if (status == charactorStatus) return;
    TraceStatusChange(*gameObject(), charactorStatus, status);
    charactorStatus = status;
    PlayStatusAnimation(*_animator, _steering, status);
}

void Pet::SetAnimtorInteger(int status) { _animator->SetInteger(_steering, status); }

void Pet::SetWorldPosition(const platform::Vector3& pos) { transform()->SetPosition(pos); }

// Before the bearer's first frame its model root is not looked up yet: a race started by a finger already
// down in the level's first frame leans it from the next frame on.
void Pet::SetModelLocalEulerAngles(float rotateY) {
    if (platform::Transform* root = _Root.get()) root->SetLocalEulerAngles({0, rotateY, 0});
}

void Pet::SetDie() {
    auto* ragdoll = gameObject()->GetComponentInChildren<platform::RagdollController>(true);
    if (!ragdoll) throw platform::MissingReference("the rear bearer '" + gameObject()->name() + "' has no ragdoll");
    ragdoll->SetEnabled(true);
    ragdoll->SetMode(platform::RagdollMode::Active);
    ragdoll->SetState(platform::RagdollState::Dead);
}

void Pet::RotationStretcher(const platform::Vector3& fromDirection, const platform::Vector3& toDirection) {
    // The end rotation is fixed at the call, from the bearer's own rotation at that moment, so the
    // bearer turns by the given angle rather than copying its runner's heading.
    platform::Quaternion turned = platform::math::FromToRotation(fromDirection, toDirection) * transform()->rotation();
    auto turn = platform::RotateTo(transform(), turned, TurnSeconds);
    tweenList.push_back(turn);
}

void Pet::VisitFields(platform::FieldVisitor& visitor) {
    BaseBehaviour::VisitFields(visitor);
    visitor.Field("_animator", _animator);
    visitor.Field("_steering", _steering);
    visitor.Field("charactorStatus", charactorStatus);
    visitor.Field("_Root", _Root);
}

}  // namespace game
