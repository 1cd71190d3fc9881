#pragma once
// A wounded soldier: a limp ragdoll lying where the level put it until a runner lifts it onto a stretcher
// (one far from the runner's start waits asleep in its pose a little before it lies down).
// From there it may be knocked off (flung, then it sinks into the ground and is removed once it lies still,
// or after 4 seconds at the latest), thrown off for good at the course end, or laid onto a finish bed.

#include "core/BaseBehaviour.h"
#include "platform/anim/Animator.h"
#include "platform/anim/RagdollController.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"
#include "runners/CharactorStatus.h"

#include <string_view>

namespace game {

class Soldier final : public BaseBehaviour {
    PLATFORM_COMPONENT(Soldier)

public:
    // Drop phases of `fromStretcheerDrop`.
    static constexpr int Resting = 0;     // lying, carried, thrown away or bedded
    static constexpr int Watching = 1;    // knocked off, sinks as soon as it lies still
    static constexpr int Sinking = 2;     // going down into the ground, then destroyed

    static constexpr float FlingImpulse = 200;
    static constexpr float RestSpeed = 0.0045f;  // metres a second of the pelvis that count as lying still

    bool isExtricate = false;  // taken by a runner, so never picked up twice
    platform::Ref<platform::RagdollController> ragdoll;
    platform::Ref<platform::Animator> animator;
    CharactorStatus charactorStatus = CharactorStatus::NONE;
    platform::Ref<platform::Transform> Pelvis;  // "Bip001 Pelvis", whose body anchors the ragdoll
    int fromStretcheerDrop = Resting;
    platform::Ref<platform::Rigidbody> pelvis_rigd;  // recorded 3 s after it starts lying down, or when flung

    // Stores a new status; DEAD also selects the animation state 5.
    void SetStatus(CharactorStatus status);
    // Moves the object of every rigid body of the soldier to the named physics layer.
    void AlterLayer(std::string_view LayerName);
    // Flings the soldier, already taken off its stretcher, along `dir`; with `isDestroy` it sinks away later.
    void AddForce(const platform::Vector3& dir, bool isDestroy);
    // Slides the pelvis to `pos` in 0.5 s, then lets the soldier flop there.
    void MoveToBed(const platform::Vector3& pos);
    // The body follows the animation of state 5.
    void SetDeadAnim();
    void SetDie();

    // The pelvis's rigid body, whether recorded yet or not; null when the template lacks it.
    platform::Rigidbody* PelvisBody() const;

    void VisitFields(platform::FieldVisitor& visitor) override;

protected:
    void OnCreate() override;
    void Start() override;
    // The rest watch of a knocked-off soldier.
    void Update() override;

private:
    void StartClearOfTheGround();
    // Seconds it waits in its pose before it lies down: none near the runner's start.
    float WaitBeforeLyingDown() const;
    // Lets the ragdoll fall where it lies and fixes its pelvis a few seconds later.
    void LieDown();
    void Sink();

    // Flung or bedded: the settled-soldier fix of its first 3 seconds lying down no longer applies.
    bool released_ = false;
};

}  // namespace game
