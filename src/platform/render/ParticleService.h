#pragma once
// Moves every live particle system once a frame, in the Cameras stage: after LateUpdate, when every object
// has its place for the frame, and before anything is drawn. Systems that stop in a frame have their stop
// actions carried out after all of them have moved, so a stop action that destroys, disables or creates
// systems never changes the list under the walk. Holds what all particles are drawn with: the unit quad and
// a soft round texture, made on first use.

#include "platform/app/Engine.h"

#include <memory>
#include <vector>

namespace platform {

class Mesh;
class ParticleSystem;
class Texture;

class ParticleService final : public EngineService {
public:
    explicit ParticleService(Engine& engine);
    ~ParticleService() override;

    void Add(ParticleSystem& system) { systems_.push_back(&system); }
    void Remove(ParticleSystem& system) { std::erase(systems_, &system); }
    size_t systemCount() const { return systems_.size(); }

    const Mesh& quadMesh();
    const Texture& softDotTexture();

private:
    void Advance();
    static void CarryOutStopAction(ParticleSystem& system);

    Engine& engine_;
    std::vector<ParticleSystem*> systems_;
    std::unique_ptr<Texture> softDot_;
    int hook_ = 0;
};

}  // namespace platform
