#pragma once
// Drives the camera on its object from the virtual cameras. When the live virtual camera changes, the
// brain blends from where the camera was to the new one over `defaultBlend` seconds of game time, easing
// in and out; a blend time of 0 cuts. A change during a blend starts a new blend from the blended view.

#include "platform/render/CameraState.h"
#include "platform/render/RenderService.h"
#include "platform/render/VirtualCamera.h"

#include <vector>

namespace platform {

class CameraBrain final : public RenderComponent<CameraBrain> {
    PLATFORM_COMPONENT(CameraBrain)

public:
    float defaultBlend = 2;  // seconds

    void SetDefaultBlend(float seconds) { defaultBlend = seconds > 0 ? seconds : 0; }

    // The live virtual camera, or null.
    VirtualCamera* activeVirtualCamera() const { return live_.get(); }
    bool isBlending() const { return blending_; }
    // How far the running blend is, eased: 0 at its start, 1 at its end (and when not blending).
    float blendWeight() const;

    // Picks the live camera among `candidates`, advances the blend and places the camera.
    void UpdateBrain(const std::vector<VirtualCamera*>& candidates, float deltaTime);

    void VisitFields(FieldVisitor& visitor) override;

private:
    void Apply(const CameraState& state);

    Ref<VirtualCamera> live_;
    bool hadLive_ = false;
    bool blending_ = false;
    float blendElapsed_ = 0;
    float blendDuration_ = 0;
    CameraState blendFrom_;
    CameraState output_;
};

// The brain's ease in and out: 0 at 0, 1 at 1, flat at both ends.
float EaseInOut(float t);

}  // namespace platform
