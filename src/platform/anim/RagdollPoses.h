#pragma once
// The frame's pose work for limp ragdolls. After each physics step it records the pose the bodies left on
// the bones; in the ragdoll stage it lays over them the pose to draw, between the last two steps; before
// the next step it puts the recorded pose back, so that the simulation goes on from where it was, and puts
// back at their resting distance the bones that the solver let drift from the bone above.

#include "platform/app/Engine.h"
#include "platform/scene/Ref.h"

#include <vector>

namespace platform {

class RagdollController;

class RagdollPoses final : public EngineService {
public:
    // How far (metres) a jointed bone may drift from its place at the joint while the body moves before it
    // is put back. Putting bones back moves bodies against their contacts, so it is kept for gross faults.
    static constexpr float StretchAllowed = 0.02f;
    // Bodies slower than this (m/s, rad/s), and held within DrawnStretch (metres) of their joint, are drawn
    // where the step left them: putting a laid pose back is not exact to the last bit, and the world takes
    // that for a move, which keeps bodies from falling asleep by themselves (the rest watch still does it).
    static constexpr float DrawnSpeed = 0.5f;
    static constexpr float DrawnSpin = 1.0f;
    static constexpr float DrawnStretch = 0.001f;
    // A limp body whose bones stay this close (metres, degrees) to where they were for this long (seconds)
    // is at rest.
    static constexpr float RestDrift = 0.03f;
    static constexpr float RestTurn = 10;
    static constexpr float RestSeconds = 0.4f;

    explicit RagdollPoses(Engine& engine);
    ~RagdollPoses() override;

    // The running engine's, made on first use; Find gives null until then.
    static RagdollPoses& Current();
    static RagdollPoses* Find();

    void Add(RagdollController& ragdoll);
    void Remove(RagdollController& ragdoll);

private:
    template <class F> void ForEach(F&& visit);

    Engine& engine_;
    std::vector<Ref<RagdollController>> limp_;
    std::vector<int> hooks_;
};

}  // namespace platform
