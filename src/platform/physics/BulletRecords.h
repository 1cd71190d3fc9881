#pragma once
// Private to the physics world: what it keeps for each collider, rigid body and joint beside Bullet's
// objects, and how a Bullet object leads back to its record.

#include "platform/physics/BulletConversions.h"
#include "platform/physics/Pose.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/ObjectPool.h"

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

class Collider;
class GameObject;
class Joint;

namespace physics_internal {

struct BodyRecord;
struct JointRecord;

// Records come and go by the thousand at a level change, like the components they stand for, and from the
// same pool.
struct Pooled {
    static void* operator new(std::size_t size) { return object_pool::Allocate(size); }
    static void operator delete(void* block, std::size_t size) { object_pool::Free(block, size); }
};

// How a simulation object names its owner: a body record, or a collider record with an object of its own.
enum ObjectOwner : int { OwnedByBody = 1, OwnedByCollider = 2 };

// The filter group of a layer: one bit.
inline int GroupOf(int layer) { return static_cast<int>(1u << layer); }

// One collider in the world: a part of its body's shape, or an object of its own (a static collider, or a
// trigger, which follows its body when it has one).
struct ColliderRecord : Pooled {
    Collider* collider;
    Transform* transform;  // the collider's, kept at hand for the checks of every step
    GameObject* owner;
    uint32_t ownerSlot = 0;      // of the owner's handle when the collider joined
    size_t index = 0;            // in the world's colliders
    size_t ownIndex = 0;         // in the world's own objects, while it has an object of its own
    BodyRecord* body = nullptr;  // the body it moves with, once placed
    bool trigger = false;        // as built
    bool placed = false;         // part of the world as a body's part or an object of its own
    bool dirty = true;           // to be placed again before the next step or query
    std::unique_ptr<btTriangleMesh> triangles;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;  // its own object, when it has one
    Pose offset;                                // the shape's pose in the collider's object frame
    float volume = 0;                           // of the shape, for a body's centre of mass
    Matrix4 synced{0.0f};  // the transform's matrix when it was last followed (own static objects)
    int layer = 0;         // in the filter of its own object
};

struct BodyRecord : Pooled {
    // What every step looks at, side by side: whether the transform was moved or the layer changed.
    Transform* transform;
    GameObject* owner;
    int layer = 0;
    Matrix4 synced{0.0f};  // the transform's matrix as last followed or written

    Rigidbody* rigidbody;
    uint32_t ownerSlot = 0;               // of the owner's handle when the body joined
    size_t index = 0;                     // in the world's bodies
    std::vector<ColliderRecord*> solids;  // the parts of its shape: child i of the compound, or the one shape
    std::vector<ColliderRecord*> triggers;  // objects of their own that follow it
    std::vector<JointRecord*> joints;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btCollisionShape> empty;  // the shape of a body without solid colliders
    std::unique_ptr<btDefaultMotionState> motion;
    std::unique_ptr<btRigidBody> body;
    Vector3 centerOfMass{0, 0, 0};  // in the object's frame
    Vector3 builtScale{1, 1, 1};
    Pose previous, current;  // of the object, at the last two steps
    Vector3 velocityBeforeStep{0, 0, 0};
    uint64_t velocityStep = 0;  // the step velocityBeforeStep was taken at; asleep at the others, so at rest
    size_t writeRank = 0;       // in the order poses are written back: parents first
    bool shapeDirty = true;
    bool wasKinematic = false;

    bool kinematic() const { return rigidbody->isKinematic(); }
    // The object pose that goes with a simulation transform, and back.
    Pose ObjectPose(const btTransform& t) const { return Compose(FromBt(t), {-centerOfMass, {1, 0, 0, 0}}); }
    btTransform SimulationTransform(const Pose& object) const {
        return ToBt(Compose(object, {centerOfMass, {1, 0, 0, 0}}));
    }
};

struct JointRecord : Pooled {
    Joint* joint;
    size_t index = 0;  // in the world's joints
    BodyRecord* a = nullptr;
    BodyRecord* b = nullptr;
    std::unique_ptr<btTypedConstraint> constraint;
    bool dirty = true;
    bool waiting = false;  // for a body to join
};

// Where a collider's own object is: its transform's pose, moved by the shape's offset.
inline btTransform OwnObjectTransform(const ColliderRecord& c) {
    return ToBt(Compose(PoseOf(*c.transform), c.offset));
}

inline ColliderRecord* OwnCollider(const btCollisionObject* o) {
    return o->getUserIndex() == OwnedByCollider ? static_cast<ColliderRecord*>(o->getUserPointer()) : nullptr;
}
inline BodyRecord* OwnBody(const btCollisionObject* o) {
    return o->getUserIndex() == OwnedByBody ? static_cast<BodyRecord*>(o->getUserPointer()) : nullptr;
}
// The body a simulation object moves with, if any.
inline BodyRecord* MovesWith(const btCollisionObject* o) {
    if (BodyRecord* body = OwnBody(o)) return body;
    ColliderRecord* own = OwnCollider(o);
    return own ? own->body : nullptr;
}

// The collider behind a simulation object; `child` picks a part of a compound body.
inline ColliderRecord* ColliderAt(const btCollisionObject* o, int child) {
    if (ColliderRecord* own = OwnCollider(o)) return own;
    BodyRecord* body = OwnBody(o);
    if (!body || body->solids.empty()) return nullptr;
    if (!body->compound) return body->solids[0];
    return child >= 0 && child < static_cast<int>(body->solids.size()) ? body->solids[child] : nullptr;
}

}  // namespace physics_internal
}  // namespace platform
