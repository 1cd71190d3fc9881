#pragma once
// A character's physical body: rigid bodies, colliders and joints on its bones, made from the bone table
// (the RagdollBone rows below this object) or bound where the bones already carry them. It sits on a scene
// object of its own beside the bones and finds them by name below `root`, the model root (the parent of its
// object when unset). Faulty rows are warned about, with the ragdoll's path, and left out.
//
// Mode Off: the bodies are out of the world, the bones are the animation's. Mode Active:
//   - alive: the bodies are kinematic and follow the animated bones;
//   - dead: the bodies are dynamic and limp, the bones follow them, and the Animator on the root is
//     switched off (and back on once the ragdoll is alive again or Off).
// The state can be set before the controller's creation step; it takes effect there. Disabling the
// controller or deactivating its object takes the bodies out of the world; enabling brings them back where
// the bones are, in the state they had. Joints always form against the bones' resting pose, so their limits
// mean the same whatever pose the body comes back in. Game code may switch a body kinematic itself (the
// pelvis of a carried soldier); a change of state sets every body again.
//
// While limp (RagdollPoses does the frame's work): moving bones are drawn between their last two physics
// steps, each at its resting distance from the bone above; bones the solver pulled far apart are put back
// before the next step; a body whose bones only tremble in place for a moment is put to sleep.

#include "platform/physics/Pose.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Animator;
class Collider;
class Joint;
class Rigidbody;

enum class RagdollMode { Off, Active };
enum class RagdollState { Alive, Dead };

}  // namespace platform

PLATFORM_ENUM_NAMES(platform::RagdollMode, "Off", "Active")
PLATFORM_ENUM_NAMES(platform::RagdollState, "Alive", "Dead")

namespace platform {

class RagdollController final : public Behaviour {
    PLATFORM_COMPONENT(RagdollController)

public:
    Ref<Transform> root;
    // Damping of the bodies the controller makes; a little angular drag lets a limp body settle.
    float drag = 0.05f;
    float angularDrag = 2;

    RagdollMode mode() const { return mode_; }
    void SetMode(RagdollMode mode);
    RagdollState state() const { return state_; }
    void SetState(RagdollState state);

    // Whether the bodies are in the world now.
    bool isSimulated() const { return inWorld_; }
    // In the world and dynamic: the bones follow the bodies.
    bool isLimp() const { return inWorld_ && state_ == RagdollState::Dead; }

    // The body on the named bone, or null when the table gave it none.
    Rigidbody* BodyOf(std::string_view bone) const;
    // The bones that have bodies of their own, each after the bone it is jointed to.
    std::vector<Transform*> bones() const;
    // The world height of the lowest point of the body's shapes as the bone table lays them on the bones
    // where they are now, before the controller's creation step too; infinity for a table without bones.
    float LowestPoint() const;

    void VisitFields(FieldVisitor& visitor) override;

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RagdollPoses;

    struct Local {
        Vector3 position{0, 0, 0};
        Quaternion rotation{1, 0, 0, 0};
        friend bool operator==(const Local&, const Local&) = default;
    };
    struct Bone {
        Ref<Transform> transform;
        Ref<Rigidbody> body;  // none on a carried bone
        Ref<Collider> collider;
        Ref<Joint> joint;  // none on an anchoring bone and on a carried one
        int parent = -1;   // the bone whose body holds it, in bones_; -1 for an anchoring bone
        Local rest;        // as the template placed it
        // Per frame, while limp: the pose the last physics step left, its world matrix, and the pose laid
        // over it for drawing (none when nothing was laid).
        Local stepped;
        Matrix4 steppedWorld{0.0f};
        bool laid = false;
        Local drawn;
        // Steps to wait before the bone is drawn between steps again: it was moved by something else since
        // the last one, or its body has just begun to move by itself.
        int heldSteps = 0;
        Pose still;  // in the world, where the rest watch last saw it move
    };

    void Bind();
    Transform* FindBone(const std::string& name) const;
    // Makes the bodies' place in the world match the mode, the state and whether the controller is live.
    void Apply();
    void EnterWorld();
    void LeaveWorld();
    void SetKinematic(bool kinematic);
    void SwitchAnimator();
    std::string Describe() const;

    // The frame's pose work while limp, driven by RagdollPoses. After each step: records the pose and
    // watches for rest.
    void AfterStep(float seconds);
    void LayDrawnPose();
    void RestoreSteppedPose();

    RagdollMode mode_ = RagdollMode::Active;
    RagdollState state_ = RagdollState::Alive;
    std::vector<Bone> bones_;
    bool bound_ = false;
    bool inWorld_ = false;
    float stillFor_ = 0;     // seconds without a bone moving past the rest watch's limits
    bool settling_ = false;  // at rest: the bones go back to their lengths, then the bodies sleep
    Ref<Animator> animator_;
    bool animatorSwitchedOff_ = false;
};

}  // namespace platform
