// The physics world's setup, and the building of its bodies, colliders and joints from their components: as
// they join, change and leave.

#include "platform/app/Log.h"
#include "platform/physics/BulletSimulation.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/ObjectPool.h"

#include <algorithm>
#include <cmath>

namespace platform {

using namespace physics_internal;

namespace {

// Below these speeds (m/s, rad/s) for half a second a body falls asleep: a resting box costs as much as a
// moving one until it does.
constexpr btScalar SleepLinearSpeed = 0.4f;
constexpr btScalar SleepAngularSpeed = 0.5f;
constexpr btScalar SleepAfterSeconds = 0.5f;
// Bullet's own default collision margin, used here as the most a box may get.
constexpr btScalar DefaultMargin = 0.04f;

// Damping as Bullet applies it, (1 - d) per second, for a velocity that decays as dv/dt = -drag * v.
btScalar DampingOf(float drag) { return std::clamp(1.0f - std::exp(-std::max(drag, 0.0f)), 0.0f, 0.999f); }

// Makes the Bullet shape for a collider's description, or returns null when there is nothing to
// build, such as a mesh without triangles. Only a mesh fills `triangles`: its shape keeps a plain
// pointer to them, so the caller must hold both for as long as the shape is in use.
std::unique_ptr<btCollisionShape> BuildShape(const ColliderShape& wanted,
                                             std::unique_ptr<btTriangleMesh>& triangles) {
    switch (wanted.kind) {
    case ColliderShape::Kind::Box: {
        auto box = std::make_unique<btBoxShape>(ToBt(wanted.halfExtents));
        // The margin lies inside the box; small boxes need a smaller one.
        float smallest = std::min({wanted.halfExtents.x, wanted.halfExtents.y, wanted.halfExtents.z});
        // A fifth of the smallest half extent, kept between 0.0001 and 0.04: a half extent of 0.1
        // gives 0.02, and from 0.2 upwards the margin stays at 0.04.
        box->setMargin(std::min(DefaultMargin, std::max(smallest * 0.2f, 0.0001f)));
        return box;
    }
    case ColliderShape::Kind::Sphere:
        return std::make_unique<btSphereShape>(std::max(wanted.radius, 0.0001f));
    case ColliderShape::Kind::Capsule: {
        btScalar radius = std::max(wanted.radius, 0.0001f);
        // Bullet's capsule height leaves out the round caps: height 2 with radius 0.5 leaves a
        // straight part of 1. A height below the diameter gives 0, which makes a sphere.
        btScalar straight = std::max(wanted.height - 2 * wanted.radius, 0.0f);
        if (wanted.axis == 0) return std::make_unique<btCapsuleShapeX>(radius, straight);
        if (wanted.axis == 2) return std::make_unique<btCapsuleShapeZ>(radius, straight);
        return std::make_unique<btCapsuleShape>(radius, straight);
    }
    case ColliderShape::Kind::Mesh: {
        if (wanted.triangles.empty()) return nullptr;
        triangles = std::make_unique<btTriangleMesh>();
        // Three points make a triangle; one or two left over at the end are dropped, so 7 points
        // give 2 triangles.
        for (size_t i = 0; i + 2 < wanted.triangles.size(); i += 3)
            triangles->addTriangle(ToBt(wanted.triangles[i]), ToBt(wanted.triangles[i + 1]),
                                   ToBt(wanted.triangles[i + 2]));
        return std::make_unique<btBvhTriangleMeshShape>(triangles.get(), true);
    }
    }
    return nullptr;
}

// Removes a record without shifting the others: the last one takes its place and learns its new
// index, so the list's order changes. The removed record is destroyed here, and a caller's
// reference to it is dead afterwards.
template <class Record> void EraseAt(std::vector<std::unique_ptr<Record>>& list, size_t index) {
    std::swap(list[index], list.back());
    list[index]->index = index;
    list.pop_back();
}

}  // namespace

PhysicsWorld::Impl::Impl(Engine& e) : engine(e) {
    // Bullet's blocks come from the object pool, for good: a level change frees and makes thousands.
    static const bool pooled = (btAlignedAllocSetCustom(&object_pool::AllocateAny, &object_pool::FreeAny), true);
    (void)pooled;
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    // A step then refreshes the boxes of active objects only, so code that moves a resting or
    // static one must update its box itself.
    world.setForceUpdateAllAabbs(false);
    world.setGravity(ToBt(e.projectSettings().gravity));
    // Bullet keeps the time to fall asleep in a global; there is one physics world at a time.
    gDeactivationTime = SleepAfterSeconds;
}

// Finds the nearest body at or above the collider's object, so with nested bodies the lower one
// wins. The per-object count lets the walk pass objects without a body cheaply. Null means that no
// body in the world carries the collider.
BodyRecord* PhysicsWorld::Impl::OwnerOf(const Collider& c) const {
    for (Transform* t = c.transform(); t; t = t->parent())
        if (Carries(bodiesOn, *t->gameObject()))
            for (const auto& component : t->gameObject()->components()) {
                // Told by the kind remembered for its class, and without a list of them.
                const Component& held = *component;
                if (!KindOf<Rigidbody>::Holds(held)) continue;
                if (auto* rb = static_cast<const Rigidbody*>(&held); rb->IsAlive() && rb->record_)
                    return rb->record_;
            }
    return nullptr;
}

// Takes a collider out of the world, or does nothing if it is not placed. Its own object is only
// queued to leave, and a body that used the shape is marked for rebuilding, so the shape and its
// triangles are retired here instead of being freed.
void PhysicsWorld::Impl::Unplace(ColliderRecord& c) {
    if (!c.placed) return;
    c.placed = false;
    if (c.object) {
        Leave(std::move(c.object));
        // The last entry fills the gap and learns its new index, as in EraseAt.
        ownObjects[c.ownIndex] = ownObjects.back();
        ownObjects[c.ownIndex]->ownIndex = c.ownIndex;
        ownObjects.pop_back();
    }
    if (BodyRecord* body = c.body) {
        std::erase(body->solids, &c);
        std::erase(body->triggers, &c);
        MarkDirty(*body);
    }
    c.body = nullptr;
    c.collider->attachedRigidbody_ = nullptr;
    // A body may still point at the shape until it is rebuilt at the end of the next flush.
    retiredShapes.push_back(std::move(c.shape));
    retiredTriangles.push_back(std::move(c.triangles));
}

// Places a collider afresh, undoing any earlier placing first. A solid under a body becomes part
// of that body's shape and gets no object of its own; triggers, and colliders without a body, get
// their own. After an early return the collider stays unplaced, so a later Unplace has nothing to
// undo.
void PhysicsWorld::Impl::Place(ColliderRecord& c) {
    Unplace(c);
    Collider& collider = *c.collider;
    BodyRecord* body = OwnerOf(collider);
    c.trigger = collider.isTrigger();
    Vector3 scale = ScaleOf(c.transform->localToWorldMatrix());
    ColliderShape wanted = collider.Shape(scale);
    if (wanted.kind == ColliderShape::Kind::Mesh && body && !c.trigger) {
        Log::Warning("the MeshCollider on '" + collider.name() +
                     "' is left out: a triangle mesh cannot move with a rigid body");
        return;
    }
    c.shape = BuildShape(wanted, c.triangles);
    if (!c.shape) return;
    // Kept above zero because volumes weigh the centre of mass. A lone solid with volume 0 would
    // leave the centre at the object's origin, while BuildBody uses a lone shape without any
    // offset.
    c.volume = std::max(wanted.Volume(), 1e-6f);
    c.placed = true;
    c.body = body;
    collider.attachedRigidbody_ = body ? body->rigidbody : nullptr;
    c.offset = {wanted.center, {1, 0, 0, 0}};
    if (body && !c.trigger) {
        body->solids.push_back(&c);
        MarkDirty(*body);
        return;
    }
    MakeOwnObject(c);
    if (body) body->triggers.push_back(&c);
}

// Gives a trigger or a bodiless collider its own collision object. The record must already have
// its shape, trigger flag and body set, since they decide how the object is made.
void PhysicsWorld::Impl::MakeOwnObject(ColliderRecord& c) {
    c.object = std::make_unique<btCollisionObject>();
    c.object->setCollisionShape(c.shape.get());
    c.object->setUserIndex(OwnedByCollider);
    c.object->setUserPointer(&c);
    int flags = c.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0;
    if (c.body) {
        // A trigger riding on a body is moved by it, like a kinematic body.
        c.object->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        // Only active objects get their boxes refreshed in a step, so a trigger that moves with
        // its body must not fall asleep.
        c.object->setActivationState(DISABLE_DEACTIVATION);
    } else {
        c.object->setCollisionFlags(flags | btCollisionObject::CF_STATIC_OBJECT);
        c.synced = c.transform->localToWorldMatrix();
    }
    // Set before the object joins the world, because Bullet works out its first broadphase box
    // from the shape and this transform.
    c.object->setWorldTransform(OwnObjectTransform(c));
    c.object->setFriction(c.collider->friction());
    c.object->setRestitution(c.collider->bounciness());
    c.layer = c.owner->layer();
    world.addCollisionObject(c.object.get(), GroupOf(c.layer), MaskOf(c.layer));
    c.ownIndex = ownObjects.size();
    ownObjects.push_back(&c);
}

void PhysicsWorld::Impl::WakePartnersOf(btCollisionObject& o) {
    // An object outside the broadphase has no pairs to walk.
    if (!o.getBroadphaseHandle()) return;
    WakePartners wake(o.getBroadphaseHandle());
    broadphase.getOverlappingPairCache()->processAllOverlappingPairs(&wake, &dispatcher);
}

// Queues an object for LeaveTogether. It stays in the Bullet world until then, while its record
// may be destroyed sooner, so its link to the record is cut here.
void PhysicsWorld::Impl::Leave(std::unique_ptr<btCollisionObject> o) {
    o->setUserIndex(0);
    o->setUserPointer(nullptr);
    leaving.push_back(std::move(o));
}

// Removes all queued objects from the world in one go. They are destroyed only after the world has
// let them go, and the motion states only after the bodies that point to them.
void PhysicsWorld::Impl::LeaveTogether() {
    if (leaving.empty()) return;
    leavingNow.clear();
    for (const auto& o : leaving) leavingNow.push_back(o.get());
    world.RemoveTogether(leavingNow);
    leaving.clear();
    retiredMotions.clear();
}

// Builds or rebuilds a body from its solids: their poses relative to the object, the centre of
// mass, one shape for them all, then the Bullet body itself. An existing Bullet body is kept and
// given the new shape, so its velocity carries over.
void PhysicsWorld::Impl::BuildBody(BodyRecord& b) {
    b.shapeDirty = false;
    Rigidbody& rb = *b.rigidbody;
    const Transform& t = *rb.transform();
    Pose objectPose = PoseOf(t);
    Pose toObject = Inverse(objectPose);
    b.builtScale = ScaleOf(t.localToWorldMatrix());

    // Each part's pose in the body's object frame, and the centre of mass they make by volume.
    std::vector<Pose>& parts = partPoses;
    parts.clear();
    Vector3 weighted{0, 0, 0};
    float volume = 0;
    for (ColliderRecord* c : b.solids) {
        // Brings the collider's world pose into the body's object frame, then adds the shape's
        // offset from its collider's origin.
        Pose part = Compose(Compose(toObject, PoseOf(*c->transform)), c->offset);
        weighted += part.position * c->volume;
        volume += c->volume;
        parts.push_back(part);
    }
    // Volume 1 at x = 0 and volume 3 at x = 4 put the centre at x = 3. Without solids it is the
    // object's origin.
    b.centerOfMass = volume > 0 ? weighted / volume : Vector3(0, 0, 0);

    btCollisionShape* shape;
    // The Bullet body still points at the old compound until it gets its new shape, so the old one
    // is held until this method returns.
    std::unique_ptr<btCompoundShape> oldCompound = std::move(b.compound);
    // A lone unrotated part needs no compound: the centre of mass is its own position, so its
    // offset would be zero. The angle is in degrees.
    bool single = parts.size() == 1 && math::Angle(parts[0].rotation, math::Identity()) < 1e-3f;
    if (parts.empty()) {
        if (!b.empty) b.empty = std::make_unique<btEmptyShape>();
        shape = b.empty.get();
    } else if (single) {
        shape = b.solids[0]->shape.get();
    } else {
        b.compound = std::make_unique<btCompoundShape>();
        for (size_t i = 0; i < parts.size(); ++i) {
            // Bullet takes a body's origin as its centre of mass, so the parts are shifted by it:
            // with the centre at x = 3, parts at 0 and 4 go to -3 and 1.
            Pose local{parts[i].position - b.centerOfMass, parts[i].rotation};
            b.compound->addChildShape(ToBt(local), b.solids[i]->shape.get());
        }
        shape = b.compound.get();
    }

    btTransform placement = b.SimulationTransform(objectPose);
    if (!b.body) {
        b.motion = std::make_unique<btDefaultMotionState>(placement);
        btRigidBody::btRigidBodyConstructionInfo info(0, b.motion.get(), shape);
        b.body = std::make_unique<btRigidBody>(info);
        b.body->setUserIndex(OwnedByBody);
        b.body->setUserPointer(&b);
        // The component keeps the velocity while it has no Bullet body; DropBody stores it there.
        b.body->setLinearVelocity(ToBt(rb.velocity_));
        b.body->setAngularVelocity(ToBt(rb.angularVelocity_));
        // Set before Apply, so that Apply sees no change of kind and does not reset the velocities
        // just given.
        b.wasKinematic = rb.isKinematic();
        b.layer = rb.gameObject()->layer();
        b.previous = b.current = objectPose;
        b.synced = t.localToWorldMatrix();
        // The body was made with mass 0, which Bullet treats as static. Apply gives it its real
        // mass and flags before it joins the world.
        Apply(b);
        world.addRigidBody(b.body.get(), GroupOf(b.layer), MaskOf(b.layer));
    } else {
        b.body->setCollisionShape(shape);
        // The centre of mass may have moved with the new shape, so the Bullet body is placed anew
        // even if the object stands still.
        Teleport(b, objectPose);
        // Pairs keep collision algorithms made for the old shape.
        if (btBroadphaseProxy* proxy = b.body->getBroadphaseHandle())
            broadphase.getOverlappingPairCache()->cleanProxyFromPairs(proxy, &dispatcher);
        world.UpdateBox(b.body.get());
        Apply(b);
    }
    // A constraint's frames are relative to the bodies' centres of mass, so they are made again.
    // This also gives joints that waited for this body another try.
    for (JointRecord* j : b.joints) MarkDirty(*j);
}

// Copies the component's settings to the Bullet body and handles a change between kinematic and
// simulated. BuildBody calls it after setting the shape, because inertia and the continuous
// collision sizes are taken from that shape. A simulated body is woken.
void PhysicsWorld::Impl::Apply(BodyRecord& b) {
    Rigidbody& rb = *b.rigidbody;
    btRigidBody& body = *b.body;
    bool kinematic = rb.isKinematic();
    int flags = body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    body.setCollisionFlags(kinematic ? flags | btCollisionObject::CF_KINEMATIC_OBJECT : flags);
    btVector3 inertia(0, 0, 0);
    // Mass 0 would make Bullet treat a simulated body as static.
    float mass = std::max(rb.mass(), 1e-4f);
    if (!kinematic && !b.solids.empty()) body.getCollisionShape()->calculateLocalInertia(mass, inertia);
    // With no solids there is no shape to take inertia from, so a small even one stands in: mass 2
    // gives 0.02 about each axis.
    if (!kinematic && b.solids.empty()) inertia = btVector3(1, 1, 1) * mass * 0.01f;
    // Mass 0 is infinite mass to Bullet: a kinematic body pushes others and is not pushed back.
    body.setMassProps(kinematic ? 0 : mass, inertia);
    body.setDamping(DampingOf(rb.drag()), DampingOf(rb.angularDrag()));
    float friction = 0, bounciness = 0;
    for (const ColliderRecord* c : b.solids) {
        friction += c->collider->friction();
        bounciness += c->collider->bounciness();
    }
    // Friction and bounciness are plain averages over the solids: 0.4 and 0.8 give 0.6. The count
    // is at least 1, so a body without solids does not divide by zero.
    float parts = std::max<float>(static_cast<float>(b.solids.size()), 1);
    body.setFriction(b.solids.empty() ? 0.6f : friction / parts);
    body.setRestitution(bounciness / parts);
    body.setSleepingThresholds(SleepLinearSpeed, SleepAngularSpeed);

    RigidbodyConstraints c = rb.constraints();
    // A factor of 0 cancels motion along or about a frozen axis; 1 leaves it free.
    auto free = [&](RigidbodyConstraints axis) { return HasConstraint(c, axis) ? 0.0f : 1.0f; };
    body.setLinearFactor({free(RigidbodyConstraints::FreezePositionX),
                          free(RigidbodyConstraints::FreezePositionY),
                          free(RigidbodyConstraints::FreezePositionZ)});
    body.setAngularFactor({free(RigidbodyConstraints::FreezeRotationX),
                           free(RigidbodyConstraints::FreezeRotationY),
                           free(RigidbodyConstraints::FreezeRotationZ)});
    // The gyroscopic term turns a spinning body whose inertia differs between its axes. A body with the same
    // inertia about every axis (a cube, a sphere) or one that cannot turn has none, and Bullet's solve for it
    // is left out.
    bool evenInertia = inertia.x() == inertia.y() && inertia.y() == inertia.z();
    int rigidFlags = body.getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;
    // A kinematic body's inertia is zero about every axis here, which counts as even, so it goes
    // without the term too.
    if (!evenInertia && !body.getAngularFactor().fuzzyZero())
        rigidFlags |= BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;
    body.setFlags(rigidFlags);

    if (rb.useGravity()) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(world.getGravity());
    } else {
        // The flag keeps the world from giving the body its own gravity when the body is added
        // after this.
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity({0, 0, 0});
    }

    btScalar ccd = 0;
    if (rb.collisionDetectionMode() == CollisionDetectionMode::Continuous) {
        btVector3 low, high;
        body.getCollisionShape()->getAabb(btTransform::getIdentity(), low, high);
        btVector3 size = high - low;
        // Half the thinnest side of the bounding box: a plate 0.2 thick gets a motion threshold of
        // 0.1 and a swept sphere of radius 0.08. In the other mode the threshold stays 0, which
        // turns Bullet's continuous check off.
        ccd = 0.5f * size[size.minAxis()];
    }
    body.setCcdMotionThreshold(ccd);
    body.setCcdSweptSphereRadius(0.8f * ccd);

    if (kinematic) {
        // Taken over by its transform, it starts from where the simulation left it.
        if (!b.wasKinematic) b.motion->setWorldTransform(body.getWorldTransform());
        // Bullet reads a kinematic body's motion state only while the body is awake, so a sleeping
        // one would stop following its transform.
        body.setActivationState(DISABLE_DEACTIVATION);
    } else {
        if (b.wasKinematic) {
            // A body let go by its transform starts from rest, where the transform left it.
            body.setLinearVelocity({0, 0, 0});
            body.setAngularVelocity({0, 0, 0});
            b.previous = b.current = PoseOf(*b.transform);
        }
        // Forced, because Bullet ignores an ordinary state change on a body marked
        // DISABLE_DEACTIVATION, as it was while kinematic. The call after it also restarts the
        // time to fall asleep.
        body.forceActivationState(ACTIVE_TAG);
        body.activate(true);
    }
    // Updated last, since both branches above compare against the kind from the previous call.
    b.wasKinematic = kinematic;
    // The world-space inertia still follows the old mass and rotation until it is recomputed.
    body.updateInertiaTensor();
}

// Puts a body at an object pose at once and wakes it, leaving its velocity alone. Motion state,
// world transform and interpolation transform must agree, or Bullet could read the old place back
// from one of them. Both remembered poses are set too, so no movement remains between them.
void PhysicsWorld::Impl::Teleport(BodyRecord& b, const Pose& object) {
    btTransform placement = b.SimulationTransform(object);
    b.motion->setWorldTransform(placement);
    b.body->setWorldTransform(placement);
    b.body->setInterpolationWorldTransform(placement);
    b.body->activate(true);
    // A kinematic body put somewhere else this way has no motion to tell it moved.
    if (b.kinematic()) dispatcher.NoteMoved(*b.body);
    b.previous = b.current = object;
    world.UpdateBox(b.body.get());
}

// Teleports the body if its transform differs from the matrix last synced. An unchanged one is
// left alone, since a teleport would wake it and overwrite its remembered poses.
void PhysicsWorld::Impl::CatchUp(BodyRecord& b) {
    const Transform& t = *b.transform;
    if (SameMatrix(t.localToWorldMatrix(), b.synced)) return;
    b.synced = t.localToWorldMatrix();
    Teleport(b, PoseOf(t));
}

// Undoes a joint whether it is formed or still waiting: either way it may be listed with its
// bodies. The constraint must leave the world while both bodies still exist, because Bullet
// unlinks it from them.
void PhysicsWorld::Impl::RemoveJointConstraint(JointRecord& j) {
    if (j.constraint) world.removeConstraint(j.constraint.get());
    // What the joint held may fall now.
    for (BodyRecord* side : {j.a, j.b})
        if (side && side->body && j.constraint) side->body->activate();
    j.constraint.reset();
    for (BodyRecord* side : {j.a, j.b})
        if (side) std::erase(side->joints, &j);
    j.a = j.b = nullptr;
}

// Keeps the flag and the list in step; the early return prevents a second entry for the same
// joint.
void PhysicsWorld::Impl::SetWaiting(JointRecord& j, bool waiting) {
    if (j.waiting == waiting) return;
    j.waiting = waiting;
    if (waiting)
        waitingJoints.push_back(&j);
    else
        std::erase(waitingJoints, &j);
}

// Makes a joint's constraint from scratch. Without a connected body, the joint holds its own body
// to a fixed place in the world. If a body it needs is not there yet, the joint is put on the
// waiting list instead.
void PhysicsWorld::Impl::FormJoint(JointRecord& j) {
    j.dirty = false;
    RemoveJointConstraint(j);
    Joint& joint = *j.joint;
    Rigidbody* own = joint.GetComponent<Rigidbody>();
    Rigidbody* connected = joint.connectedBody();
    BodyRecord* a = own ? own->record_ : nullptr;
    BodyRecord* b = connected ? connected->record_ : nullptr;
    // A joint waits until its bodies are in the world.
    bool waiting = !a || !a->body || (connected && (!b || !b->body));
    SetWaiting(j, waiting);
    if (waiting) {
        // Listed with whichever bodies have a record, so that BuildBody marks the joint for
        // another try once one of them is built.
        if (a) a->joints.push_back(&j);
        if (b) b->joints.push_back(&j);
        j.a = a;
        j.b = b;
        return;
    }
    // A joint holds the bodies as their transforms place them now.
    CatchUp(*a);
    if (b) CatchUp(*b);
    // These turn the world frame into each body's own frame: an anchor at x = 5 on an unrotated
    // body at x = 3 becomes x = 2.
    btTransform toA = a->body->getWorldTransform().inverse();
    btTransform toB = b ? b->body->getWorldTransform().inverse() : btTransform();
    const Transform& t = *joint.transform();
    Vector3 axis = glm::normalize(t.TransformDirection(joint.axis()));
    Vector3 anchor = t.TransformPoint(joint.anchor());
    btTransform worldFrame;
    worldFrame.setOrigin(ToBt(anchor));
    if (auto* cone = dynamic_cast<ConeTwistJoint*>(&joint)) {
        // Bullet twists about the frame's x axis and swings its first span towards y.
        Vector3 swing = t.TransformDirection(cone->swingAxis);
        // Takes out the part along the twist axis, so the two are perpendicular: axis (1, 0, 0)
        // and swing (1, 1, 0) give (0, 1, 0).
        swing = glm::normalize(swing - glm::dot(swing, axis) * axis);
        btMatrix3x3 basis;
        Vector3 third = glm::cross(axis, swing);
        // The values go in row by row, so axis, swing and third become the columns. The cross
        // product in this order makes the basis a proper rotation, not a mirrored one.
        basis.setValue(axis.x, swing.x, third.x, axis.y, swing.y, third.y, axis.z, swing.z, third.z);
        worldFrame.setBasis(basis);
        std::unique_ptr<btConeTwistConstraint> c =
            b ? std::make_unique<btConeTwistConstraint>(*a->body, *b->body, toA * worldFrame,
                                                        toB * worldFrame)
              : std::make_unique<btConeTwistConstraint>(*a->body, toA * worldFrame);
        c->setLimit(cone->swingSpan1 * math::Deg2Rad, cone->swingSpan2 * math::Deg2Rad,
                    cone->twistSpan * math::Deg2Rad);
        j.constraint = std::move(c);
    } else if (auto* hinge = dynamic_cast<HingeJoint*>(&joint)) {
        // Bullet hinges about the frame's z axis.
        worldFrame.setRotation(ToBt(math::FromToRotation({0, 0, 1}, axis)));
        std::unique_ptr<btHingeConstraint> c =
            b ? std::make_unique<btHingeConstraint>(*a->body, *b->body, toA * worldFrame, toB * worldFrame)
              : std::make_unique<btHingeConstraint>(*a->body, toA * worldFrame);
        // Without limits the hinge keeps Bullet's default and turns freely.
        if (hinge->useLimits) c->setLimit(hinge->minAngle * math::Deg2Rad, hinge->maxAngle * math::Deg2Rad);
        j.constraint = std::move(c);
    }
    // Other kinds of joint get no constraint and are not listed with their bodies.
    if (!j.constraint) return;
    // Bullet's flag asks whether to disable collision between the linked bodies, hence the
    // negation.
    world.addConstraint(j.constraint.get(), !joint.enableCollision());
    j.a = a;
    j.b = b;
    a->joints.push_back(&j);
    if (b) b->joints.push_back(&j);
}

// Brings the Bullet world up to date with everything marked dirty. Placing a solid marks its body,
// and building a body marks its joints, so colliders, bodies, joints is the order that settles
// most work in one pass. The loop runs until no list has anything left.
void PhysicsWorld::Impl::Flush() {
    LeaveTogether();
    while (!dirtyColliders.empty() || !dirtyBodies.empty() || !dirtyJoints.empty()) {
        // The batch is swapped out first, so marks made while it is worked through go to the dirty
        // list and not into the list being walked.
        colliderBatch.swap(dirtyColliders);
        for (ColliderRecord* c : colliderBatch) {
            c->dirty = false;
            Place(*c);
        }
        colliderBatch.clear();
        // What the colliders left goes before the bodies join.
        LeaveTogether();
        bodyBatch.swap(dirtyBodies);
        for (BodyRecord* b : bodyBatch) BuildBody(*b);
        bodyBatch.clear();
        jointBatch.swap(dirtyJoints);
        for (JointRecord* j : jointBatch) FormJoint(*j);
        jointBatch.clear();
    }
    // By now each body that used a retired shape has been rebuilt and the queued objects are gone.
    // Shapes go before the triangles they point to.
    retiredShapes.clear();
    retiredTriangles.clear();
}

// Adds `change` to the count for an object's slot, growing the list with zeros as needed: slot 5
// in a list of 3 makes it 6 long.
void PhysicsWorld::Impl::Count(std::vector<uint16_t>& on, uint32_t slot, int change) {
    if (slot >= on.size()) on.resize(slot + 1, 0);
    on[slot] = static_cast<uint16_t>(on[slot] + change);
}

bool PhysicsWorld::Impl::Carries(const std::vector<uint16_t>& on, const GameObject& object) {
    uint32_t slot = object.handle().index;
    // A slot past the end has not been counted yet, so it carries nothing.
    return slot < on.size() && on[slot] > 0;
}

// Marks the colliders on an object and everything under it for placing again. A dead or inactive
// object ends the walk for its whole subtree, and colliders without a record are passed over.
void PhysicsWorld::Impl::MarkCollidersBelow(const GameObject& top) {
    if (!top.IsAlive() || !top.activeInHierarchy()) return;
    if (Carries(collidersOn, top))
        for (Collider* c : top.GetComponents<Collider>())
            if (c->record_) MarkDirty(*c->record_);
    for (const Transform* child : top.transform()->children()) MarkCollidersBelow(*child->gameObject());
}

// Ends a collider's record. It must be off the dirty list before EraseAt destroys it, or the next
// Flush would place a dead record.
void PhysicsWorld::Impl::DropCollider(ColliderRecord& c) {
    Unplace(c);
    Count(collidersOn, c.ownerSlot, -1);
    if (c.dirty) std::erase(dirtyColliders, &c);
    c.collider->record_ = nullptr;
    EraseAt(colliders, c.index);
}

void PhysicsWorld::Impl::DropBody(BodyRecord& b) {
    writeOrderStale = true;
    Rigidbody& rb = *b.rigidbody;
    // Walks a copy, because RemoveJointConstraint takes the joint out of the body's list. At the
    // next Flush the joint finds this body gone and waits.
    for (JointRecord* j : std::vector<JointRecord*>(b.joints)) {
        RemoveJointConstraint(*j);
        MarkDirty(*j);
    }
    // Marked before Unplace empties these lists. The next Flush then places each collider under a
    // body further up, or on its own.
    for (ColliderRecord* c : b.solids) MarkDirty(*c);
    for (ColliderRecord* c : b.triggers) MarkDirty(*c);
    for (ColliderRecord* c : std::vector<ColliderRecord*>(b.solids)) Unplace(*c);
    for (ColliderRecord* c : std::vector<ColliderRecord*>(b.triggers)) Unplace(*c);
    if (b.body) {
        // Kept in the component, from which BuildBody starts the next Bullet body.
        rb.velocity_ = FromBt(b.body->getLinearVelocity());
        rb.angularVelocity_ = FromBt(b.body->getAngularVelocity());
        Leave(std::move(b.body));
        // The queued body still points to its motion state and shape, so they are retired along
        // with it and not freed with the record.
        retiredMotions.push_back(std::move(b.motion));
        retiredShapes.push_back(std::move(b.compound));
        retiredShapes.push_back(std::move(b.empty));
    }
    // Comes after the Unplace calls, which mark this body dirty; left in the list, it would be
    // built after its record is destroyed.
    std::erase(dirtyBodies, &b);
    rb.record_ = nullptr;
    Count(bodiesOn, b.ownerSlot, -1);
    EraseAt(bodies, b.index);
}

// Clears each place that still points to the joint, namely its bodies, the waiting list, the dirty
// list and the component, before the record is destroyed.
void PhysicsWorld::Impl::DropJoint(JointRecord& j) {
    RemoveJointConstraint(j);
    SetWaiting(j, false);
    std::erase(dirtyJoints, &j);
    j.joint->record_ = nullptr;
    EraseAt(joints, j.index);
}

}  // namespace platform
