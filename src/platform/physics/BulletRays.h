#pragma once
// Private to the physics world: ray casts through Bullet's broadphase, with the layers and the colliders of
// what they hit.

#include "platform/physics/BulletRecords.h"
#include "platform/physics/Collider.h"
#include "platform/physics/LayerMask.h"
#include "platform/scene/GameObject.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace platform::physics_internal {

// Ray results on the layers of a mask, with the collider each one hit. Retired colliders (destroyed this
// frame) are passed through.
struct LayerRay : btCollisionWorld::RayResultCallback {
    explicit LayerRay(uint32_t mask) : layers(mask) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Wants(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    // Whether any collider of the object is on the mask's layers.
    bool Wants(const btCollisionObject* o) const {
        if (ColliderRecord* own = OwnCollider(o)) return Accepts(own);
        if (BodyRecord* body = OwnBody(o))
            return std::any_of(body->solids.begin(), body->solids.end(),
                               [&](ColliderRecord* c) { return Accepts(c); });
        return false;
    }
    bool Accepts(const ColliderRecord* c) const {
        return c && c->collider->IsAlive() && LayerMask::Contains(layers, c->owner->layer());
    }
    // The collider of a result, or null when its layer is not asked for.
    ColliderRecord* Hit(const btCollisionWorld::LocalRayResult& r) const {
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderRecord* c = ColliderAt(r.m_collisionObject, child);
        return Accepts(c) ? c : nullptr;
    }
    static btVector3 WorldNormal(const btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) {
        btVector3 n = normalInWorldSpace
                          ? r.m_hitNormalLocal
                          : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return n.fuzzyZero() ? n : n.normalized();
    }

    uint32_t layers;
};

struct RayHit {
    ColliderRecord* collider;
    btScalar fraction;
    btVector3 normal;
};

// The nearest hit.
struct NearestRay final : LayerRay {
    using LayerRay::LayerRay;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override;
    RayHit nearest{};
};

// Every hit, in no particular order; a mesh once per triangle crossed.
struct EveryRay final : LayerRay {
    using LayerRay::LayerRay;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override;
    std::vector<RayHit> hits;
};

// Casts rays through the trees of a broadphase, nearer boxes first, skipping every box beyond the nearest
// hit found so far. Boxes, spheres and capsules are worked out here at once; everything else (compound
// bodies, meshes) goes to Bullet's own test.
class BroadphaseRays {
public:
    void Cast(const btDbvtBroadphase& broadphase, const btVector3& from, const btVector3& to,
              LayerRay& results);

private:
    struct Walk;
    void WalkTree(const btDbvt& tree, Walk& walk);

    std::vector<std::pair<const btDbvtNode*, btScalar>> stack_;
};

}  // namespace platform::physics_internal
