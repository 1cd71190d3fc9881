#include "platform/anim/RagdollPoses.h"

#include "platform/anim/RagdollController.h"
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>

namespace platform {

RagdollPoses::RagdollPoses(Engine& engine) : engine_(engine) {
    // The physics world first, so that the poses are recorded after its step and contact callbacks.
    engine.service<PhysicsWorld>();
    hooks_.push_back(engine.AddStageHook(FrameStage::Contacts, [this] {
        float step = engine_.time().fixedDeltaTime;
        ForEach([step](RagdollController& r) { r.AfterStep(step); });
    }));
    hooks_.push_back(engine.AddStageHook(
        FrameStage::Ragdolls, [this] { ForEach([](RagdollController& r) { r.LayDrawnPose(); }); }));
    hooks_.push_back(engine.AddStageHook(
        FrameStage::Input, [this] { ForEach([](RagdollController& r) { r.RestoreSteppedPose(); }); }));
}

RagdollPoses::~RagdollPoses() {
    for (int hook : hooks_) engine_.RemoveStageHook(hook);
}

RagdollPoses& RagdollPoses::Current() { return Engine::Current().service<RagdollPoses>(); }

RagdollPoses* RagdollPoses::Find() {
    Engine* engine = Engine::CurrentOrNull();
    return engine ? engine->findService<RagdollPoses>() : nullptr;
}

// Handles are compared without looking their targets up: a level enters and leaves dozens of ragdolls.
void RagdollPoses::Add(RagdollController& ragdoll) {
    auto same = [&](const Ref<RagdollController>& r) { return r.handle() == ragdoll.handle(); };
    if (std::none_of(limp_.begin(), limp_.end(), same)) limp_.emplace_back(&ragdoll);
}

void RagdollPoses::Remove(RagdollController& ragdoll) {
    std::erase_if(limp_, [&](const Ref<RagdollController>& r) { return r.handle() == ragdoll.handle(); });
}

template <class F> void RagdollPoses::ForEach(F&& visit) {
    // Ragdolls destroyed since they went limp drop out here.
    std::erase(limp_, nullptr);
    for (const Ref<RagdollController>& ragdoll : limp_)
        if (RagdollController* r = ragdoll.get()) visit(*r);
}

}  // namespace platform
