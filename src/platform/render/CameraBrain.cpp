/*
 * Picks the virtual camera with the highest priority and moves this object and its camera to that
 * view, or to a blend towards it. UpdateBrain chooses and keeps the time, CameraState::Lerp mixes,
 * and Apply stores the result in output_, where the next blend starts.
 */
#include "platform/render/CameraBrain.h"

#include "platform/render/Camera.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/GameObject.h"

namespace platform {

PLATFORM_REGISTER_COMPONENT(CameraBrain)

float EaseInOut(float t) {
    t = math::Clamp01(t);
    // A quarter of the way in gives 0.0625 * 2.5, about 0.16.
    return t * t * (3 - 2 * t);
}

float CameraBrain::blendWeight() const {
    return blending_ && blendDuration_ > 0 ? EaseInOut(blendElapsed_ / blendDuration_) : 1.0f;
}

void CameraBrain::UpdateBrain(const std::vector<VirtualCamera*>& candidates, float deltaTime) {
    VirtualCamera* best = nullptr;
    // On equal priority the higher activation order wins.
    for (VirtualCamera* candidate : candidates)
        if (!best || candidate->priority > best->priority ||
            (candidate->priority == best->priority && candidate->activationOrder() > best->activationOrder()))
            best = candidate;

    if (best != live_.get()) {
        // The first live camera cuts, as there is no earlier view to blend from.
        blending_ = best && hadLive_ && defaultBlend > 0;
        if (blending_) {
            blendFrom_ = output_;
            blendElapsed_ = 0;
            blendDuration_ = defaultBlend;
        }
        live_ = best;
    } else if (blending_) {
        blendElapsed_ += deltaTime;
        // Within a tenth of a millisecond counts as done, so frame times that add up to the blend time end it.
        if (blendElapsed_ >= blendDuration_ - 1e-4f) blending_ = false;
    }
    // Without candidates the camera stays at its last view, and a later one blends from there.
    if (!best) return;
    hadLive_ = true;
    Apply(blending_ ? CameraState::Lerp(blendFrom_, best->state(), blendWeight()) : best->state());
}

void CameraBrain::Apply(const CameraState& state) {
    output_ = state;
    transform()->SetPositionAndRotation(state.position, state.rotation);
    if (Camera* camera = GetComponent<Camera>()) camera->fieldOfView = state.fieldOfView;
}

void CameraBrain::VisitFields(FieldVisitor& visitor) {
    Component::VisitFields(visitor);
    visitor.Field("defaultBlend", defaultBlend);
}

}  // namespace platform
