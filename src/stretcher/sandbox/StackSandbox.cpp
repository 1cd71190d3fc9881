/*
 * Plays a timed scene that exercises the stretcher without player input. Start equips the runner
 * and collects the soldiers of the line in child order. Update then drives everything from one
 * clock: part of the line is lifted while the stretcher sways, some riders are knocked off at
 * knockAt, and from runAt the runner moves ahead while the rest are lifted.
 */
#include "stretcher/sandbox/StackSandbox.h"

#include "platform/app/Time.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/World.h"
#include "runners/PlayerCharactor.h"
#include "runners/PlayerController.h"
#include "stretcher/Soldier.h"
#include "stretcher/Stretcher.h"

#include <cmath>

PLATFORM_REGISTER_COMPONENT(game::StackSandbox)

namespace game {

namespace {

constexpr int KnockedOff = 4;
constexpr float SteerSpeed = 6;
constexpr float SteerPeriod = 2.4f;  // seconds for a swing left and back right
constexpr platform::Vector3 ViewOffset{-2.5f, 6, -11};

}  // namespace

void StackSandbox::Start() {
    // Without a runner the stretcher is not looked up either, and Update does nothing.
    if (platform::GameObject* body = runner.get()) {
        body->AddComponent<PlayerController>();
        auto* charactor = body->AddComponent<PlayerCharactor>();
        stretcher_ = platform::FindObjectOfType<Stretcher>();
        charactor->_stretcher = stretcher_;
    }
    if (platform::Transform* line = soldiers.get())
        for (platform::Transform* child : line->children())
            if (auto* soldier = child->gameObject()->GetComponent<Soldier>()) lying_.emplace_back(soldier);
}

void StackSandbox::Update() {
    Stretcher* stack = stretcher_.get();
    platform::GameObject* body = runner.get();
    if (!stack || !body) return;
    clock_ += platform::Time::deltaTime();
    bool running = clock_ >= runAt;
    // Lifts the next soldier of the line every pickInterval, the rest once the runner sets off.
    float due = running ? clock_ - runAt : clock_;
    // Multiplied before dividing, as the division drops the remainder: 15 soldiers give a first
    // batch of 10.
    size_t batch = running ? lying_.size() : static_cast<size_t>(lying_.size() * 2 / 3);
    // The modulo restarts the count along with `due`: of 15, ten are due 1 to 10 intervals after
    // the start and five 1 to 5 intervals after runAt. A long frame lifts several at once.
    while (picked_ < batch && due >= pickInterval * static_cast<float>(picked_ % 10 + 1)) {
        if (Soldier* soldier = lying_[picked_].get()) stack->PutSoldier(*soldier);
        ++picked_;
    }
    if (!knocked_ && clock_ >= knockAt) {
        stack->HoldSoldier(KnockedOff, body->transform()->right());
        knocked_ = true;
    }
    platform::Transform* self = body->transform();
    if (running && stack->IsHaveSoldier()) {
        platform::Vector3 at = self->position();
        self->SetPosition({0, at.y, at.z + runSpeed * platform::Time::deltaTime()});
    }
    // At 3.0 s the remainder is 0.6, below 1.2, so the speed is +6; at 1.5 s it is -6. Shake tests
    // it against zero alone, so both halves sway alike.
    bool steering = !running && std::fmod(clock_, SteerPeriod) < SteerPeriod / 2;
    stack->SetLRMoveSpeed(running ? 0 : steering ? SteerSpeed : -SteerSpeed);
    // Placed after the runner has moved, so the stretcher does not trail it by a frame.
    if (platform::Transform* hands = self->Find("HangingPoint")) stack->SetWorldPosition(hands->position());
    if (platform::Transform* eye = viewer.get()) {
        eye->SetPosition(self->position() + ViewOffset);
        eye->LookAt(self->position() + platform::Vector3{1, 3, 2});
    }
}

void StackSandbox::VisitFields(platform::FieldVisitor& visitor) {
    Behaviour::VisitFields(visitor);
    visitor.Field("runner", runner);
    visitor.Field("soldiers", soldiers);
    visitor.Field("viewer", viewer);
    visitor.Field("pickInterval", pickInterval);
    visitor.Field("knockAt", knockAt);
    visitor.Field("runAt", runAt);
    visitor.Field("runSpeed", runSpeed);
}

}  // namespace game
