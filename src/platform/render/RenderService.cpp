/*
 * Keeps plain pointers to the live render components and turns them into a frame in two engine
 * stages. In the Cameras stage the virtual cameras move first and the brains then work from the
 * moved ones. In the Render stage the main camera yields an environment, which sets the shadow and
 * culling views of a draw list, and renderers and instance sources fill that list before the
 * output receives it. Nothing here owns a component, so each must be removed before it is
 * destroyed.
 */
#include "platform/render/RenderService.h"

#include "platform/app/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraBrain.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ShadowView.h"
#include "platform/render/VirtualCamera.h"
#include "platform/scene/GameObject.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace platform {

RenderService::RenderService(Engine& engine) : engine_(engine) {
    camerasHook_ = engine.AddStageHook(FrameStage::Cameras, [this] { UpdateCameras(); });
    renderHook_ = engine.AddStageHook(FrameStage::Render, [this] { Draw(); });
}

// Both hooks capture `this`, so they must be gone before the object is.
RenderService::~RenderService() {
    engine_.RemoveStageHook(camerasHook_);
    engine_.RemoveStageHook(renderHook_);
}

void RenderService::Add(MeshRenderer& renderer) {
    renderer.registryIndex_ = renderers_.size();
    renderers_.push_back(&renderer);
}

// Constant time: the last renderer moves into the freed slot and takes over its index, so list
// order is not kept. Removing index 1 of 4 puts the one from index 3 at 1. The pointer check turns
// a stale index, as after a second Remove, into a no-op.
void RenderService::Remove(MeshRenderer& renderer) {
    size_t index = renderer.registryIndex_;
    if (index >= renderers_.size() || renderers_[index] != &renderer) return;
    renderers_[index] = renderers_.back();
    renderers_[index]->registryIndex_ = index;
    renderers_.pop_back();
}

void RenderService::Add(VirtualCamera& camera) {
    // Counted up before use, so the first activation gets 1 and 0 is left for a camera never
    // activated.
    camera.activationOrder_ = ++activations_;
    camera.settled_ = false;
    virtualCameras_.push_back(&camera);
}

Camera* RenderService::mainCamera() const {
    for (Camera* camera : cameras_)
        if (camera->CompareTag("MainCamera")) return camera;
    return cameras_.empty() ? nullptr : cameras_.front();
}

void RenderService::UpdateCameras() {
    float deltaTime = engine_.time().deltaTime;
    for (VirtualCamera* camera : virtualCameras_) camera->UpdateState(deltaTime);
    for (CameraBrain* brain : brains_) brain->UpdateBrain(virtualCameras_, deltaTime);
}

FrameEnvironment RenderService::Environment(const Camera& camera) const {
    FrameEnvironment environment;
    environment.view = camera.worldToCameraMatrix();
    environment.projection = camera.projectionMatrix();
    environment.cameraPosition = camera.transform()->position();
    environment.cameraForward = camera.transform()->forward();
    environment.background = camera.backgroundColor;
    if (!lights_.empty()) {
        // The light enabled earliest acts as the sun; later ones have no effect until it is
        // removed.
        const Light& sun = *lights_.front();
        environment.lightDirection = sun.direction();
        environment.lightColor = {sun.color.r * sun.intensity, sun.color.g * sun.intensity,
                                  sun.color.b * sun.intensity, 1};
        environment.shadows = sun.shadows && sun.shadowStrength > 0;
        environment.shadowStrength = sun.shadowStrength;
        environment.shadowDistance = sun.shadowDistance;
    }
    // Used when no settings component is live; declared outside the expression so that the
    // reference below stays valid.
    const RenderSettings defaults;
    const RenderSettings& settings = settings_.empty() ? defaults : *settings_.front();
    environment.ambientColor = settings.ambientColor;
    environment.fog = settings.fog;
    environment.fogColor = settings.fogColor;
    environment.fogStart = settings.fogStartDistance;
    // Keeps the fog range above zero: start 50 with end 20 gives an end of 50.01.
    environment.fogEnd = std::max(settings.fogEndDistance, settings.fogStartDistance + 0.01f);
    return environment;
}

bool RenderService::BuildFrame(FrameEnvironment& environment, DrawList& drawList) const {
    Camera* camera = mainCamera();
    if (!camera) return false;
    environment = Environment(*camera);
    if (environment.shadows) environment.shadowViewProjection = ShadowViewProjection(environment);
    // Past the end of the fog everything has the horizon's colour, so nothing there needs drawing.
    float farthest = environment.fog ? std::min(camera->farClipPlane, environment.fogEnd) : camera->farClipPlane;
    // This shortened view is for culling only; the environment keeps the camera's full projection.
    // With a far plane of 1000 and fog ending at 80, it stops at 80. The 0.01 keeps far beyond
    // near when the fog ends closer than the near plane.
    Matrix4 seen = glm::perspectiveLH_NO(camera->fieldOfView * math::Deg2Rad, camera->aspect(), camera->nearClipPlane,
                                         std::max(farthest, camera->nearClipPlane + 0.01f)) *
                   environment.view;
    drawList.Begin(seen, environment.shadows ? &environment.shadowViewProjection : nullptr);
    drawList.Add(renderers_);
    for (const InstanceSource* source : sources_) source->AddInstances(environment, drawList);
    drawList.Finish();
    return true;
}

void RenderService::Draw() {
    if (!output_ || !drawing_) return;
    FrameEnvironment environment;
    if (!BuildFrame(environment, drawList_)) {
        // Nothing looks at the scene: an empty list on black.
        drawList_.Begin(Matrix4(1));
        drawList_.Finish();
    }
    output_->Draw(environment, drawList_);
    if (overlays_.empty()) return;
    overlayList_.Begin(engine_.service<Screen>().size());
    for (OverlaySource* source : overlays_) source->AddOverlay(overlayList_);
    output_->DrawOverlay(overlayList_);
}

}  // namespace platform
