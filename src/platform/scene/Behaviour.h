#pragma once
// A behaviour is a component that the frame loop calls every frame and every physics step.

#include "platform/scene/Component.h"

#include <cstdint>
#include <vector>

namespace platform {

class Collider;
struct Collision;

class Behaviour : public Component {
public:
    // Changes whenever the object leaves the active hierarchy; routines hosted by this behaviour compare it
    // to know that they must stop.
    uint32_t hostEpoch() const { return hostEpoch_; }

    // Frame callbacks. Engine services deliver them through World::Call, which guards against a throwing
    // behaviour.
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnIK(int /*layerIndex*/) {}
    virtual void OnParticlesStopped() {}
    virtual void OnQuit() {}

protected:
    Behaviour() = default;

private:
    friend class World;

    Behaviour* AsBehaviour() final { return this; }

    bool started_ = false;
    uint32_t updateSlot_ = UINT32_MAX;  // index in the world's list of live behaviours
    uint32_t hostEpoch_ = 0;
};

}  // namespace platform
