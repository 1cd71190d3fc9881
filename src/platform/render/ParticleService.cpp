/*
 * Hooks into the Cameras stage and steps every registered system there. Systems that stop in the
 * step are remembered by handle, and their stop actions run in a second pass, because an action
 * can run game code that changes the list of systems.
 */
#include "platform/render/ParticleService.h"

#include "platform/render/ParticleSystem.h"
#include "platform/render/ParticleTexture.h"
#include "platform/render/Primitives.h"
#include "platform/scene/GameObject.h"

namespace platform {

ParticleService::ParticleService(Engine& engine) : engine_(engine) {
    hook_ = engine.AddStageHook(FrameStage::Cameras, [this] { Advance(); });
}

// The hook's lambda holds `this`, so it must be gone before the service is.
ParticleService::~ParticleService() { engine_.RemoveStageHook(hook_); }

const Mesh& ParticleService::quadMesh() { return *PrimitiveMesh(PrimitiveType::Quad); }

const Texture& ParticleService::softDotTexture() {
    if (!softDot_) softDot_ = MakeSoftDotTexture(64);
    return *softDot_;
}

void ParticleService::Advance() {
    const float deltaTime = engine_.time().deltaTime;
    std::vector<Handle> stopped;
    // Advance returns true just in the step in which a system stops, so one stop leads to one
    // action.
    for (ParticleSystem* system : systems_)
        if (system->IsAlive() && system->Advance(deltaTime)) stopped.push_back(system->handle());
    // Handles are resolved here, not kept as pointers, since an earlier action may have destroyed
    // a later system.
    for (Handle handle : stopped)
        if (auto* system = static_cast<ParticleSystem*>(Object::Resolve(handle))) CarryOutStopAction(*system);
}

void ParticleService::CarryOutStopAction(ParticleSystem& system) {
    GameObject* owner = system.gameObject();
    switch (system.main.stopAction) {
    case ParticleSystemStopAction::None: return;
    case ParticleSystemStopAction::Disable: owner->SetActive(false); return;
    case ParticleSystemStopAction::Destroy: Destroy(owner); return;
    case ParticleSystemStopAction::Callback: break;
    }
    // Each behaviour is looked up again before it is told: an earlier one may have destroyed or disabled it.
    std::vector<Handle> listeners;
    // Handles are gathered before the first call, as a listener may add or remove components of
    // this object.
    for (Behaviour* behaviour : owner->GetComponents<Behaviour>()) listeners.push_back(behaviour->handle());
    for (Handle handle : listeners) {
        auto* behaviour = static_cast<Behaviour*>(Object::Resolve(handle));
        if (!behaviour || !behaviour->isActiveAndEnabled()) continue;
        World::Call(*behaviour, "OnParticlesStopped", [](Behaviour& b) { b.OnParticlesStopped(); });
    }
}

}  // namespace platform
