#pragma once
// The measuring end of the physics benchmark scene, on its capsule: sends the capsule back to where it
// started once it passes `returnAtZ`, casts one ray per physics step `rayLength` forward at `rayHeight`
// against the layer `rayLayer`, counts the capsule's trigger entries and the ray's hits, and writes them to
// the log with the wall time when the game quits.

#include "platform/scene/Behaviour.h"

#include <chrono>
#include <string>

namespace platform {

class PhysicsBenchRunner : public Behaviour {
    PLATFORM_COMPONENT(PhysicsBenchRunner)

public:
    float returnAtZ = 295;
    float rayLength = 18;
    float rayHeight = 0.25f;
    std::string rayLayer = "Default";

    int triggerEntries = 0;
    int rayHits = 0;
    int laps = 0;

    void VisitFields(FieldVisitor& visitor) override;
    void Start() override;
    void FixedUpdate() override;
    void OnTriggerEnter(Collider& other) override;
    void OnQuit() override;

private:
    Vector3 start_{0, 0, 0};
    std::chrono::steady_clock::time_point started_;
};

}  // namespace platform
