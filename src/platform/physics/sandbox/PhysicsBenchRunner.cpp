/*
 * Drives a benchmark lap by lap and counts what happens on the way. Start notes the position and
 * the clock, FixedUpdate moves the object and casts the ray, trigger events add to their count,
 * and OnQuit reports the totals.
 */
#include "platform/physics/sandbox/PhysicsBenchRunner.h"

#include "platform/app/Log.h"
#include "platform/app/Time.h"
#include "platform/physics/Physics.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/GameObject.h"

#include <cstdio>

namespace platform {

void PhysicsBenchRunner::VisitFields(FieldVisitor& visitor) {
    Behaviour::VisitFields(visitor);
    visitor.Field("returnAtZ", returnAtZ);
    visitor.Field("rayLength", rayLength);
    visitor.Field("rayHeight", rayHeight);
    visitor.Field("rayLayer", rayLayer);
}

void PhysicsBenchRunner::Start() {
    start_ = transform()->position();
    started_ = std::chrono::steady_clock::now();
}

void PhysicsBenchRunner::FixedUpdate() {
    Transform& t = *transform();
    // The return comes before the ray, so on the step that ends a lap the ray already starts from
    // the starting place.
    if (t.position().z > returnAtZ) {
        t.SetPosition(start_);
        ++laps;
    }
    Vector3 origin = t.position();
    origin.y = rayHeight;
    // Adds at most one per step, however many colliders lie along the ray.
    if (Physics::Raycast(origin, t.forward(), rayLength, LayerMask::GetMask(rayLayer))) ++rayHits;
}

void PhysicsBenchRunner::OnTriggerEnter(Collider&) { ++triggerEntries; }

void PhysicsBenchRunner::OnQuit() {
    // Wall time runs from Start, so loading before it is not counted; the steady clock is not
    // moved by changes to the system time.
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
    double simulated = Time::time();
    char line[256];
    std::snprintf(
        line, sizeof line,
        "PhysicsBench: %.2f s simulated in %.3f s of wall time (%.0f simulated seconds per wall second), "
        "%d laps, %d trigger entries, %d ray hits",
        simulated, wall, wall > 0 ? simulated / wall : 0.0, laps, triggerEntries, rayHits);
    Log::Info(line);
}

}  // namespace platform

PLATFORM_REGISTER_COMPONENT(platform::PhysicsBenchRunner)
