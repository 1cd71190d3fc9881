#pragma once
// The renderer's side of the engine: it knows every live renderer, camera, light and virtual camera, runs
// the camera brains in the Cameras stage and, when a drawing output is attached (windowed and offscreen
// runs, never headless ones), builds the frame's draw list and hands it to the output in the Render stage.

#include "platform/app/Engine.h"
#include "platform/render/DrawList.h"
#include "platform/render/OverlayList.h"

#include <cstdint>
#include <vector>

namespace platform {

class Camera;
class CameraBrain;
class Light;
class MeshRenderer;
class RenderSettings;
class VirtualCamera;

// Something drawn from instances it makes every frame rather than through a mesh renderer: particles, text
// labels. It adds them to the draw list, which culls them by their bounds.
class InstanceSource {
public:
    virtual ~InstanceSource() = default;
    virtual void AddInstances(const FrameEnvironment& environment, DrawList& drawList) const = 0;
};

// Where frames are drawn: the GL renderer.
class RenderOutput {
public:
    virtual ~RenderOutput() = default;
    virtual void Draw(const FrameEnvironment& environment, const DrawList& drawList) = 0;
    // Draws the interface over the frame that Draw just drew; an output without one leaves it out.
    virtual void DrawOverlay(const OverlayList& /*overlay*/) {}
};

class RenderService final : public EngineService {
public:
    explicit RenderService(Engine& engine);
    ~RenderService() override;

    void Add(MeshRenderer& renderer);
    void Remove(MeshRenderer& renderer);
    void Add(Camera& camera) { cameras_.push_back(&camera); }
    void Remove(Camera& camera) { std::erase(cameras_, &camera); }
    void Add(Light& light) { lights_.push_back(&light); }
    void Remove(Light& light) { std::erase(lights_, &light); }
    void Add(RenderSettings& settings) { settings_.push_back(&settings); }
    void Remove(RenderSettings& settings) { std::erase(settings_, &settings); }
    // A virtual camera that goes live is the most recently activated one.
    void Add(VirtualCamera& camera);
    void Remove(VirtualCamera& camera) { std::erase(virtualCameras_, &camera); }
    void Add(CameraBrain& brain) { brains_.push_back(&brain); }
    void Remove(CameraBrain& brain) { std::erase(brains_, &brain); }
    void Add(InstanceSource& source) { sources_.push_back(&source); }
    void Remove(InstanceSource& source) { std::erase(sources_, &source); }
    // Interface drawn over the frame, in the order the sources were added.
    void Add(OverlaySource& source) { overlays_.push_back(&source); }
    void Remove(OverlaySource& source) { std::erase(overlays_, &source); }

    const std::vector<MeshRenderer*>& renderers() const { return renderers_; }
    const std::vector<VirtualCamera*>& virtualCameras() const { return virtualCameras_; }
    Camera* mainCamera() const;

    // The output frames are drawn to, or none; `drawing` false skips the drawing (the cameras still move).
    void SetOutput(RenderOutput* output) { output_ = output; }
    void SetDrawing(bool drawing) { drawing_ = drawing; }

    // The view, light, ambient light and fog of a frame seen by `camera`.
    FrameEnvironment Environment(const Camera& camera) const;
    // Builds the draw list of the main camera's view; false without a main camera.
    bool BuildFrame(FrameEnvironment& environment, DrawList& drawList) const;
    // Draws the scene as it stands to the output, if there is one and drawing is on; the Render stage does
    // this every frame.
    void Draw();

private:
    void UpdateCameras();

    Engine& engine_;
    std::vector<MeshRenderer*> renderers_;
    std::vector<Camera*> cameras_;
    std::vector<Light*> lights_;
    std::vector<RenderSettings*> settings_;
    std::vector<VirtualCamera*> virtualCameras_;
    std::vector<CameraBrain*> brains_;
    std::vector<InstanceSource*> sources_;
    std::vector<OverlaySource*> overlays_;
    uint64_t activations_ = 0;
    RenderOutput* output_ = nullptr;
    bool drawing_ = true;
    DrawList drawList_;
    OverlayList overlayList_;
    int camerasHook_ = 0;
    int renderHook_ = 0;
};

// Registers a component with the render service while it is live.
template <class Self>
class RenderComponent : public Component {
protected:
    void OnEnable() override {
        service_ = &Engine::Current().service<RenderService>();
        service_->Add(static_cast<Self&>(*this));
    }
    void OnDisable() override {
        if (service_) service_->Remove(static_cast<Self&>(*this));
        service_ = nullptr;
    }

private:
    RenderService* service_ = nullptr;
};

}  // namespace platform
