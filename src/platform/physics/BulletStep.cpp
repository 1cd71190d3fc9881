// One physics step: what left or moved since the last one is brought in, Bullet steps, the bodies it moved
// write their poses back to their transforms, and the pairs touching after it go to the contact tracker.

#include "platform/physics/BulletSimulation.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

#include <algorithm>

namespace platform {

using namespace physics_internal;

namespace {

size_t Depth(const Transform& t) {
    size_t depth = 0;
    for (const Transform* p = t.parent(); p; p = p->parent()) ++depth;
    return depth;
}

bool IsCompound(const btCollisionObject* o) {
    BodyRecord* body = OwnBody(o);
    return body && body->compound;
}

bool AtRest(const ColliderRecord& c) {
    if (c.object) return !c.object->isActive();
    return c.body && c.body->body && !c.body->body->isActive();
}

bool IsDynamic(const ColliderRecord& c) { return c.body && !c.body->kinematic(); }

}  // namespace

void PhysicsWorld::Impl::Step(float seconds) {
    SweepRetired();
    Flush();
    FollowTransforms();
    ++steps;
    world.Step(seconds, [this](const btRigidBody& body) {
        BodyRecord& b = *OwnBody(&body);
        b.velocityBeforeStep = FromBt(body.getLinearVelocity());
        b.velocityStep = steps;
    });
    lastStepTime = engine.time().fixedTime;
    WriteBack();
    CollectContacts();
    aabbsStale = true;
}

// Destroyed colliders and bodies stay valid until the end of the frame, so their exits can wait for the
// contact stage.
void PhysicsWorld::Impl::SweepRetired() {
    if (!engine.world().HasQueuedDestructions()) return;
    for (size_t i = colliders.size(); i-- > 0;) {
        ColliderRecord& c = *colliders[i];
        if (c.collider->IsAlive()) continue;
        contacts.Leave(*c.collider);
        DropCollider(c);
    }
    for (size_t i = bodies.size(); i-- > 0;)
        if (!bodies[i]->rigidbody->IsAlive()) DropBody(*bodies[i]);
    for (size_t i = joints.size(); i-- > 0;)
        if (!joints[i]->joint->IsAlive()) DropJoint(*joints[i]);
}

void PhysicsWorld::Impl::Refilter(btCollisionObject& o, int& cachedLayer, int layer) {
    cachedLayer = layer;
    btBroadphaseProxy* proxy = o.getBroadphaseHandle();
    if (!proxy) return;
    proxy->m_collisionFilterGroup = GroupOf(layer);
    broadphase.NoteGroup(GroupOf(layer));
    proxy->m_collisionFilterMask = MaskOf(layer);
    RefusedPairs refused(proxy, filter);
    broadphase.getOverlappingPairCache()->processAllOverlappingPairs(&refused, &dispatcher);
    o.activate();
}

// Static colliders and kinematic bodies follow their transforms; a dynamic body whose transform was set is
// teleported; a new world scale rebuilds the shapes; a new layer changes who touches whom.
void PhysicsWorld::Impl::FollowTransforms() {
    for (auto& record : bodies) {
        BodyRecord& b = *record;
        const Transform& t = *b.transform;
        const Matrix4& m = t.localToWorldMatrix();
        if (int layer = b.owner->layer(); layer != b.layer) Refilter(*b.body, b.layer, layer);
        if (SameMatrix(m, b.synced)) continue;
        b.synced = m;
        if (!SameScale(ScaleOf(m), b.builtScale)) {
            for (ColliderRecord* c : b.solids) MarkDirty(*c);
            MarkDirty(b);
            continue;
        }
        Pose object = PoseOf(t);
        if (b.kinematic()) {
            b.motion->setWorldTransform(b.SimulationTransform(object));
        } else {
            Teleport(b, object);
        }
    }
    for (ColliderRecord* own : ownObjects) {
        ColliderRecord& c = *own;
        if (int layer = c.owner->layer(); layer != c.layer) Refilter(*c.object, c.layer, layer);
        if (c.body) {
            c.object->setWorldTransform(OwnObjectTransform(c));
            continue;
        }
        const Matrix4& m = c.transform->localToWorldMatrix();
        if (SameMatrix(m, c.synced)) continue;
        if (!SameScale(ScaleOf(m), ScaleOf(c.synced))) {
            MarkDirty(c);
            continue;
        }
        c.synced = m;
        c.object->setWorldTransform(OwnObjectTransform(c));
        world.updateSingleAabb(c.object.get());
        dispatcher.NoteMoved(*c.object);
        WakePartnersOf(*c.object);
    }
    Flush();
}

void PhysicsWorld::Impl::RankWriteOrder() {
    std::vector<BodyRecord*> order;
    for (auto& record : bodies) order.push_back(record.get());
    std::stable_sort(order.begin(), order.end(), [](const BodyRecord* a, const BodyRecord* b) {
        return Depth(*a->transform) < Depth(*b->transform);
    });
    for (size_t i = 0; i < order.size(); ++i) order[i]->writeRank = i;
    nestedBodies = !order.empty() && Depth(*order.back()->transform) > 0;
    writeOrderStale = false;
}

void PhysicsWorld::Impl::WriteBack() {
    if (writeOrderStale) RankWriteOrder();
    written.clear();
    for (btRigidBody* body : world.simulated()) {
        BodyRecord& b = *OwnBody(body);
        b.previous = b.current;
        if (body->isActive()) written.push_back(&b);
    }
    // A body below another is placed under its parent's new pose.
    if (nestedBodies)
        std::sort(written.begin(), written.end(),
                  [](const BodyRecord* a, const BodyRecord* b) { return a->writeRank < b->writeRank; });
    for (BodyRecord* b : written) {
        b->current = b->ObjectPose(b->body->getWorldTransform());
        b->transform->SetPositionAndRotation(b->current.position, b->current.rotation);
    }
    // Read back once every pose is written: a body below another moves with it.
    for (BodyRecord* b : written) {
        b->synced = b->transform->localToWorldMatrix();
        for (ColliderRecord* c : b->triggers) c->object->setWorldTransform(OwnObjectTransform(*c));
    }
}

// Every pair of colliders touching after the step, told to the tracker; a new solid pair also gets its
// contact points.
void PhysicsWorld::Impl::CollectContacts() {
    // Bullet leaves alone the pairs of two objects at rest, so they touch as they did.
    for (const btPersistentManifold* m : world.awakeManifolds()) {
        const btPersistentManifold& manifold = *m;
        if (!manifold.getBody0()->isActive() && !manifold.getBody1()->isActive()) continue;
        // Plain shapes make one collider pair per manifold; compound bodies may make several.
        bool onePair = !IsCompound(manifold.getBody0()) && !IsCompound(manifold.getBody1());
        // Bullet keeps the points of a manifold while they are less than 2 cm apart, and its solver acts on
        // all of them: each counts as touching.
        for (int p = 0; p < manifold.getNumContacts(); ++p) {
            const btManifoldPoint& point = manifold.getContactPoint(p);
            ColliderRecord* c0 = ColliderAt(manifold.getBody0(), point.m_index0);
            ColliderRecord* c1 = ColliderAt(manifold.getBody1(), point.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            Touch(*c0, *c1, manifold);
            if (onePair) break;
        }
    }
    GatherInPlay();
    contacts.EndStep([this](const Collider& c) { return !InPlay(c) || AtRest(*c.record_); });
}

// The colliders whose objects can be awake after the step, in address order: those of the bodies it
// simulated and of kinematic bodies, and triggers riding on bodies. Every other collider is at rest, and is
// not looked at.
void PhysicsWorld::Impl::GatherInPlay() {
    inPlay.clear();
    auto addBody = [&](const btRigidBody* body) {
        const BodyRecord& b = *OwnBody(body);
        for (const ColliderRecord* c : b.solids) inPlay.push_back(c->collider);
    };
    for (const btRigidBody* body : world.simulated()) addBody(body);
    for (const btRigidBody* body : world.kinematic()) addBody(body);
    for (const btCollisionObject* o : world.followers()) inPlay.push_back(OwnCollider(o)->collider);
    std::sort(inPlay.begin(), inPlay.end());
    inPlayFilter.fill(0);
    for (const Collider* c : inPlay) {
        size_t bit = FilterBit(c);
        inPlayFilter[bit / 64] |= uint64_t(1) << (bit % 64);
    }
}

Vector3 PhysicsWorld::Impl::VelocityBeforeStep(const ColliderRecord& c) const {
    return c.body && c.body->velocityStep == steps ? c.body->velocityBeforeStep : Vector3(0, 0, 0);
}

// Pair a-b touches; `a` is on the manifold's body 0.
void PhysicsWorld::Impl::Touch(ColliderRecord& a, ColliderRecord& b, const btPersistentManifold& manifold) {
    if (a.trigger || b.trigger) {
        contacts.TouchTrigger(*a.collider, *b.collider);
        return;
    }
    // Solid contacts are events only where a dynamic body takes part.
    if (!IsDynamic(a) && !IsDynamic(b)) return;
    Collision* collision = contacts.TouchSolid(*a.collider, *b.collider);
    if (!collision) return;
    collision->relativeVelocity = VelocityBeforeStep(a) - VelocityBeforeStep(b);
    for (int p = 0; p < manifold.getNumContacts(); ++p) {
        const btManifoldPoint& point = manifold.getContactPoint(p);
        if (ColliderAt(manifold.getBody0(), point.m_index0) != &a ||
            ColliderAt(manifold.getBody1(), point.m_index1) != &b)
            continue;
        // Bullet's normal points out of body 1, towards body 0.
        btVector3 middle = (point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f;
        collision->contacts.push_back({FromBt(middle), FromBt(point.m_normalWorldOnB), point.getDistance()});
    }
}

}  // namespace platform
