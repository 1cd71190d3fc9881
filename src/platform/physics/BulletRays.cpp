/*
 * Casts a ray by walking each tree of Bullet's broadphase, testing the objects at the leaves and
 * handing what is hit to the caller's results. The results' m_closestHitFraction steers the whole
 * walk: boxes and simple shapes at or beyond it are dropped. NearestRay lowers it with each hit it
 * takes, so the search narrows as it goes, while EveryRay leaves it alone and so keeps the farther
 * hits coming.
 */
#include "platform/physics/BulletRays.h"

#include "platform/physics/RayShapes.h"

#include <optional>

namespace platform::physics_internal {

// A hit on a collider that is not wanted leaves the fraction as it was, so it cannot hide what
// lies behind it. An accepted hit replaces the last without comparison: callers must offer only
// nearer ones, as Test does.
btScalar NearestRay::addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) {
    ColliderRecord* c = Hit(r);
    if (!c) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    nearest = {c, r.m_hitFraction, WorldNormal(r, normalInWorldSpace)};
    return r.m_hitFraction;
}

btScalar EveryRay::addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) {
    if (ColliderRecord* c = Hit(r)) hits.push_back({c, r.m_hitFraction, WorldNormal(r, normalInWorldSpace)});
    return m_closestHitFraction;
}

// One ray through the world: tests each collider the broadphase finds along it that the results want.
struct BroadphaseRays::Walk {
    // The two ends must differ, since the direction and every hit fraction are divided by the
    // length between them.
    Walk(const btVector3& f, const btVector3& t, LayerRay& r)
        : from(f), to(t), direction((t - f).normalized()), reach((t - f).length()), results(r) {
        for (int i = 0; i < 3; ++i) {
            btScalar span = t[i] - f[i];
            across[i] = btFabs(span) < SIMD_EPSILON;
            inverseSpan[i] = across[i] ? 0 : 1 / span;
        }
    }

    void Test(const btBroadphaseProxy* proxy) {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!results.Wants(o)) return;
        const btCollisionShape* shape = o->getCollisionShape();
        const btTransform& pose = o->getWorldTransform();
        // The ray moves into the object's space. The pose only turns and shifts, so the transpose
        // undoes its rotation and distances stay comparable with reach.
        Vector3 origin = FromBt(pose.invXform(from));
        Vector3 localDirection = FromBt(pose.getBasis().transpose() * direction);
        std::optional<RayEntry> entry;
        switch (shape->getShapeType()) {
        case BOX_SHAPE_PROXYTYPE:
            entry = RayEntersBox(origin, localDirection,
                                 FromBt(static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin()),
                                 reach);
            break;
        case SPHERE_SHAPE_PROXYTYPE:
            entry = RayEntersSphere(origin, localDirection,
                                    static_cast<const btSphereShape*>(shape)->getRadius(), reach);
            break;
        case CAPSULE_SHAPE_PROXYTYPE: {
            auto* capsule = static_cast<const btCapsuleShape*>(shape);
            entry = RayEntersCapsule(origin, localDirection, capsule->getRadius(), capsule->getHalfHeight(),
                                     capsule->getUpAxis(), reach);
            break;
        }
        default:
            // Bullet reports to the results itself, naming the child or triangle hit, so nothing
            // is left to do here.
            btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                            btTransform(btQuaternion::getIdentity(), to), o, shape, pose,
                                            results);
            return;
        }
        if (!entry) return;
        // With a reach of 20, an entry at distance 5 gives 0.25.
        btScalar fraction = entry->distance / reach;
        if (fraction >= results.m_closestHitFraction) return;
        btCollisionWorld::LocalRayResult hit(o, nullptr, pose.getBasis() * ToBt(entry->normal), fraction);
        results.addSingleResult(hit, true);
    }

    // Where the ray enters a box, as a fraction of its length; above 1 when it misses.
    btScalar EntryFraction(const btDbvtVolume& box) const {
        // Clips the ray to the box axis by axis. Going from x = 0 to 10, a box spanning 4 to 6
        // gives 0.4 to 0.6; if y then gives 0.7 to 0.9, enter exceeds leave and the ray misses. A
        // start inside the box gives 0.
        btScalar enter = 0, leave = 1;
        for (int i = 0; i < 3; ++i) {
            if (across[i]) {
                if (from[i] < box.Mins()[i] || from[i] > box.Maxs()[i]) return 2;
                continue;
            }
            btScalar a = (box.Mins()[i] - from[i]) * inverseSpan[i];
            btScalar b = (box.Maxs()[i] - from[i]) * inverseSpan[i];
            // On an axis the ray runs down, a is the far side, hence the min and max.
            enter = std::max(enter, std::min(a, b));
            leave = std::min(leave, std::max(a, b));
        }
        return enter <= leave ? enter : 2;
    }

    btVector3 from, to, direction;
    btScalar reach;
    LayerRay& results;
    // Per axis, 1 / (to - from), for the boxes of the broadphase; `across` marks the axes the ray runs
    // across, with no length along them.
    btVector3 inverseSpan;
    bool across[3];
};

void BroadphaseRays::Cast(const btDbvtBroadphase& broadphase, const btVector3& from, const btVector3& to,
                          LayerRay& results) {
    Walk walk(from, to, results);
    // One walk serves all the trees, so a hit in one already prunes the next.
    for (const btDbvt& tree : broadphase.m_sets) WalkTree(tree, walk);
}

// Visits the leaves of one broadphase tree whose boxes the ray enters, nearer boxes first, and skips every
// box beyond the nearest hit found so far.
void BroadphaseRays::WalkTree(const btDbvt& tree, Walk& walk) {
    if (!tree.m_root) return;
    stack_.clear();
    if (btScalar t = walk.EntryFraction(tree.m_root->volume); t <= 1) stack_.push_back({tree.m_root, t});
    while (!stack_.empty()) {
        auto [node, enter] = stack_.back();
        stack_.pop_back();
        // Checked again here because a hit may have come since the push: a box entered at 0.6 is
        // dropped once something is hit at 0.3.
        if (enter >= walk.results.m_closestHitFraction) continue;
        if (node->isleaf()) {
            walk.Test(static_cast<const btBroadphaseProxy*>(node->data));
            continue;
        }
        btScalar t0 = walk.EntryFraction(node->childs[0]->volume);
        btScalar t1 = walk.EntryFraction(node->childs[1]->volume);
        int nearer = t0 <= t1 ? 0 : 1;
        btScalar tNear = nearer == 0 ? t0 : t1, tFar = nearer == 0 ? t1 : t0;
        // The farther child goes on first, so that the nearer is popped and searched before it.
        if (tFar <= 1) stack_.push_back({node->childs[1 - nearer], tFar});
        if (tNear <= 1) stack_.push_back({node->childs[nearer], tNear});
    }
}

}  // namespace platform::physics_internal
