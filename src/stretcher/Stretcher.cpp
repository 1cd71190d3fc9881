/*
 * Keeps a stack of riders on the stretcher's hanging points and makes it sway and jolt. A carried
 * soldier is both a child of a point and an entry in soldierList; taking it off drops the entry
 * first, and its point stays occupied until the soldier gets another parent. Start gathers the
 * points and their jigglers under one shared index. Each frame Update sets the jigglers' amounts
 * and strength, and LateUpdate then lays the jolt helper's offset over the points' positions.
 */
#include "stretcher/Stretcher.h"

#include "core/TransformExtensions.h"
#include "effects/Jiggler.h"
#include "effects/Sounds.h"
#include "platform/app/Log.h"
#include "platform/app/Random.h"
#include "platform/app/Time.h"
#include "platform/app/Trace.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/tween/Tweens.h"
#include "stretcher/Soldier.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

PLATFORM_REGISTER_COMPONENT(game::Stretcher)

namespace game {

namespace {

constexpr float SwayRollDegrees = -30;  // per unit of a point's growth factor
constexpr float AirborneBob = 0.5f;

// The riders' lying angle across the stretcher: one of 70, 75, ... 110 degrees, facing either way (51 : 49).
float CrossAngle() {
    // The upper bounds are left out of the draws: the side is 0 to 99, the step 0 to 8. Side 30
    // with step 4 gives 90 degrees, side 80 with the same step gives 270.
    int side = platform::Random::Range(0, 100);
    float angle = 70 + 5 * static_cast<float>(platform::Random::Range(0, 9));
    return side <= 50 ? angle : angle + 180;
}

}  // namespace

void Stretcher::OnCreate() {
    _Stretcher_model_tf = TransformExtensions::GetChildByName(transform(), "Stretcher_model");
    if (!_Stretcher_model_tf) MissingPart("Stretcher_model");
}

void Stretcher::Start() {
    transporter = TransformExtensions::GetChildByName(transform(), "Transporter");
    if (platform::Transform* holder = transporter.get()) {
        for (platform::Transform* point : holder->children()) {
            soldier_hanging_point.emplace_back(point);
            auto* jiggler = point->gameObject()->GetComponent<Jiggler>();
            if (!jiggler)
                platform::Log::Warning("the hanging point '" + point->name() + "' of the stretcher '" +
                                       gameObject()->name() + "' has no Jiggler: it carries but does not sway");
            // Added even when null, so that jigglers_[i] belongs to soldier_hanging_point[i];
            // LateUpdate reads both with one index.
            jigglers_.emplace_back(jiggler);
        }
    } else {
        MissingPart("Transporter");
    }
    platform::GameObject* jolt = platform::GameObject::Create("Jolt");
    // Placed in the stretcher's own space at zero, so its local position can be read directly as
    // the offset to add to the points.
    jolt->transform()->SetParent(transform(), false);
    jolt_ = jolt->transform();
}

void Stretcher::MissingPart(std::string_view name) const {
    platform::Log::Warning("the stretcher '" + gameObject()->name() + "' has no '" + std::string(name) + "'");
}

void Stretcher::Update() { Shake(); }

void Stretcher::LateUpdate() {
    platform::Vector3 jolt = jolt_ ? jolt_->localPosition() : platform::Vector3{0, 0, 0};
    for (size_t i = 0; i < soldier_hanging_point.size(); ++i) {
        platform::Transform* point = soldier_hanging_point[i].get();
        if (!point) continue;
        Jiggler* jiggler = jigglers_[i].get();
        bool swayedThisFrame = jiggler && jiggler->isActiveAndEnabled() && jiggler->jigPosition;
        // A position the jiggler has just written holds no jolt, while an untouched one still
        // holds last frame's. Without the subtraction the jolt would add up: a point at 0.9
        // showing -0.1 goes back to 1.0, then takes a new jolt of -0.05 to 0.95.
        platform::Vector3 rest = swayedThisFrame ? point->localPosition() : point->localPosition() - joltShown_;
        point->SetLocalPosition(rest + jolt);
    }
    joltShown_ = jolt;
}

// The list check matters because a soldier taken off by GetUpSoldiers or GetBottomSoldier can
// still be the point's child; without it the same one could be taken twice.
platform::GameObject* Stretcher::RiderAt(size_t i) const {
    platform::Transform* point = soldier_hanging_point[i].get();
    if (!point || point->childCount() == 0) return nullptr;
    platform::GameObject* rider = point->GetChild(0)->gameObject();
    return IsCarried(rider) ? rider : nullptr;
}

bool Stretcher::IsCarried(const platform::GameObject* soldier) const {
    return std::any_of(soldierList.begin(), soldierList.end(),
                       [soldier](const platform::Ref<platform::GameObject>& entry) { return entry.get() == soldier; });
}

// Removes the entry alone and keeps the order of the others; the soldier's parent and physics are
// left to the caller.
void Stretcher::Release(platform::GameObject* soldier) {
    std::erase_if(soldierList, [soldier](const platform::Ref<platform::GameObject>& entry) {
        return entry.get() == soldier;
    });
}

// The count is the list's size at the call, so callers trace after they have changed the list.
void Stretcher::TraceStack(std::string_view op) const {
    platform::Trace::Event("stack", {{"op", std::string(op)}, {"count", static_cast<int64_t>(soldierList.size())}});
}

platform::Transform* Stretcher::GetEmptyHangdingPoint() const {
    for (const auto& point : soldier_hanging_point)
        if (point && point->childCount() == 0) return point.get();
    return nullptr;
}

void Stretcher::PutSoldier(Soldier& soldier) {
    platform::Transform* point = GetEmptyHangdingPoint();
    // Left before anything is touched, so a soldier that finds no point is neither listed nor
    // jolted.
    if (!point) return;
    platform::Transform* body = soldier.transform();
    body->SetParent(point, true);
    body->SetPosition(point->position());
    // The identity rotation clears the random tilt the soldier got when created, which would
    // otherwise add to the crossing angle set on the pelvis below.
    body->SetLocalRotation({1, 0, 0, 0});
    PunchPosition();
    if (platform::Transform* pelvis = soldier.Pelvis.get()) {
        // The pelvis is placed by itself, since the ragdoll may have carried it away from the
        // soldier's own origin.
        pelvis->SetPosition(point->position());
        if (platform::Rigidbody* anchor = soldier.PelvisBody()) {
            anchor->SetConstraints(platform::RigidbodyConstraints::FreezeRotation);
            // Carried on its point even when lifted before its start-up fix made the pelvis kinematic.
            anchor->SetIsKinematic(true);
        }
        pelvis->SetLocalEulerAngles({0, CrossAngle(), 0});
    }
    soldier.AlterLayer("strecherSoldier");
    // Appended last, so the list keeps the order of putting on, which ResetSoldiersHangingPoint
    // and ThrowAllSoldier rely on.
    soldierList.emplace_back(soldier.gameObject());
    TraceStack("put");
}

std::vector<platform::Ref<platform::GameObject>> Stretcher::GetUpSoldiers(int count) {
    std::vector<platform::Ref<platform::GameObject>> taken;
    for (size_t i = soldier_hanging_point.size(); i-- > 0;) {
        // The size is cast so that the comparison is signed: a zero or negative count takes nobody
        // instead of turning into a huge number.
        if (static_cast<int>(taken.size()) >= count) break;
        if (platform::GameObject* rider = RiderAt(i)) {
            Release(rider);
            taken.emplace_back(rider);
        }
    }
    return taken;
}

void Stretcher::HoldSoldier(int count, const platform::Vector3& direction) {
    std::vector<platform::Ref<platform::GameObject>> taken = GetUpSoldiers(count);
    for (const auto& entry : taken) {
        // Detached with its world pose kept, so it flies from where it rode, and its point becomes
        // free for the next soldier.
        entry->transform()->SetParent(nullptr, true);
        if (auto* soldier = entry->GetComponent<Soldier>()) soldier->AddForce(direction, true);
    }
    if (taken.empty()) return;
    TraceStack("hold");
    Sounds::Play(Sounds::Knock);
}

void Stretcher::ThrowAllSoldier(const platform::Vector3& direction) {
    if (soldierList.empty()) return;
    while (!soldierList.empty()) {
        // Popped before use, so the loop ends even when an entry's object is gone; such an entry
        // is dropped without a fling.
        platform::Ref<platform::GameObject> entry = soldierList.back();
        soldierList.pop_back();
        if (!entry) continue;
        entry->transform()->SetParent(nullptr, true);
        if (auto* soldier = entry->GetComponent<Soldier>()) soldier->AddForce(direction, false);
    }
    TraceStack("throw");
    Sounds::Play(Sounds::Knock);
}

// The caller must give the soldier a new parent before ResetSoldiersHangingPoint runs, or its
// point still counts as taken and the stack does not close up.
platform::GameObject* Stretcher::GetBottomSoldier() {
    for (size_t i = 0; i < soldier_hanging_point.size(); ++i) {
        if (platform::GameObject* rider = RiderAt(i)) {
            Release(rider);
            TraceStack("bottom");
            return rider;
        }
    }
    return nullptr;
}

void Stretcher::ResetSoldiersHangingPoint() {
    if (soldierList.empty()) return;
    auto indexOf = [this](const platform::Transform* point) {
        auto at = std::find_if(soldier_hanging_point.begin(), soldier_hanging_point.end(),
                               [point](const platform::Ref<platform::Transform>& p) { return p.get() == point; });
        // A parent that is not a hanging point yields the size of the list, above every real
        // index, so such a rider also moves to the free point.
        return static_cast<size_t>(at - soldier_hanging_point.begin());
    };
    // Going from the bottom up lets each move free the point for the next rider: with point 0
    // empty and riders on 1, 2 and 3, they go to 0, 1 and 2.
    for (const auto& entry : soldierList) {
        platform::Transform* free = GetEmptyHangdingPoint();
        auto* soldier = entry ? entry->GetComponent<Soldier>() : nullptr;
        // Only ever down into a gap: moving a rider up would break the stack's order.
        if (!free || !soldier || indexOf(free) > indexOf(entry->transform()->parent())) continue;
        platform::Rigidbody* anchor = soldier->PelvisBody();
        if (anchor) anchor->SetIsKinematic(false);
        // The ragdoll is in the Alive state while the pelvis moves, and SetDie returns it to Dead;
        // the soldier's status stays DEAD.
        soldier->SetDeadAnim();
        entry->transform()->SetParent(free, true);
        if (platform::Transform* pelvis = soldier->Pelvis.get()) pelvis->SetPosition(free->position());
        soldier->SetDie();
        if (anchor) anchor->SetIsKinematic(true);
    }
    PunchPosition();
}

void Stretcher::PunchPosition() {
    platform::Transform* jolt = jolt_.get();
    if (!jolt || soldier_hanging_point.empty()) return;
    // A new jolt starts from rest, so that jolts never pile up into a lasting offset.
    if (joltTween_) joltTween_->Kill();
    jolt->SetLocalPosition({0, 0, 0});
    // The qualifier picks the tween function; the bare name would find this method.
    joltTween_ = platform::PunchPosition(jolt, JoltPunch, JoltSeconds);
}

void Stretcher::Shake() {
    float target = isJumping ? AirbornePower : LRMoveSpeed == 0 ? 0 : SteeringPower;
    // The clamp keeps a long frame from overshooting the target. At speed 0.5, a frame of 0.02 s
    // closes 1% of the gap, so power 0 rises to 0.0015 on the way to 0.15.
    float ease = std::clamp(platform::Time::deltaTime() * speed, 0.0f, 1.0f);
    for (size_t i = 0; i < jigglers_.size(); ++i) {
        Jiggler* jiggler = jigglers_[i].get();
        if (!jiggler) continue;
        // The index counts points without a jiggler too, so growth follows height: 1 at the
        // bottom, 1.21 two points up, which makes the roll there -36.3 degrees instead of -30.
        float p = std::pow(SwayGrowth, static_cast<float>(i));
        jiggler->jigScale = false;
        if (isJumping) {
            jiggler->positionJigAmount = {0, AirborneBob * p, 0};
            jiggler->rotationJigAmount = {SwayRollDegrees * p, 0, 0};
        } else {
            jiggler->positionJigAmount = {p, 0, p};
            jiggler->rotationJigAmount = {0, 0, SwayRollDegrees * p};
        }
        jiggler->power += (target - jiggler->power) * ease;
    }
}

void Stretcher::RotationStretcher(const platform::Vector3& fromDirection, const platform::Vector3& toDirection) {
    // Multiplied from the left, the bend turns the stretcher about world axes: from +Z to +X adds
    // a quarter turn about Y to whatever rotation it has now.
    platform::Quaternion turned = platform::math::FromToRotation(fromDirection, toDirection) * transform()->rotation();
    auto turn = platform::RotateTo(transform(), turned, TurnSeconds);
    turn->OnComplete([] {});
    tweenList.push_back(turn);
}

void Stretcher::SetIsJumping(bool jumping) {
    isJumping = jumping;
    if (jumping) return;
    // Shake then eases up from zero towards the ground target instead of down from the airborne
    // strength.
    for (const auto& jiggler : jigglers_)
        if (jiggler) jiggler->power = 0;
}

void Stretcher::SetModelLocalEulerAngles(float rotateY) {
    if (platform::Transform* model = _Stretcher_model_tf.get()) model->SetLocalEulerAngles({0, rotateY - 90, 0});
}

void Stretcher::SetWorldPosition(const platform::Vector3& position) { transform()->SetPosition(position); }

platform::Rigidbody* Stretcher::AddRigidBody() {
    if (auto* body = gameObject()->GetComponent<platform::Rigidbody>()) return body;
    return gameObject()->AddComponent<platform::Rigidbody>();
}

// The jigglers, the jolt helper and its tween are not visited; Start and PunchPosition set them
// up.
void Stretcher::VisitFields(platform::FieldVisitor& visitor) {
    BaseBehaviour::VisitFields(visitor);
    visitor.Field("F_L", F_L);
    visitor.Field("F_R", F_R);
    visitor.Field("B_L", B_L);
    visitor.Field("B_R", B_R);
    visitor.Field("Pet_Follow_Pos", Pet_Follow_Pos);
    visitor.Field("_Stretcher_model_tf", _Stretcher_model_tf);
    visitor.Field("soldier_hanging_point", soldier_hanging_point);
    visitor.Field("soldierList", soldierList);
    visitor.Field("LRMoveSpeed", LRMoveSpeed);
    visitor.Field("speed", speed);
    visitor.Field("isJumping", isJumping);
    visitor.Field("transporter", transporter);
}

}  // namespace game
