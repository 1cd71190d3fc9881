#pragma once
// Draws frames with OpenGL 3.3 core (or OpenGL ES 3.0) into a frame of its own, which is then shown in a
// window or read back for a screenshot. Each batch of the draw list is one instanced draw; a shadow map
// from the sun covers the near part of the view. Needs a current GL context for its whole life.

#include "platform/render/RenderService.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class GlRenderer final : public RenderOutput {
public:
    // Compiles the shaders; null, with `error` set, when the context cannot run them.
    static std::unique_ptr<GlRenderer> Create(bool es, std::string& error);
    ~GlRenderer() override;

    // The size of the frame drawn; a change takes effect with the next frame.
    void SetFrameSize(int width, int height);
    // The size of the last frame drawn.
    int frameWidth() const;
    int frameHeight() const;

    void Draw(const FrameEnvironment& environment, const DrawList& drawList) override;
    void DrawOverlay(const OverlayList& overlay) override;

    // Copies the last frame into the bound window's drawable, scaled to fill it.
    void Present(int drawableWidth, int drawableHeight);
    // The last frame's pixels, RGBA, rows from the top down.
    std::vector<uint8_t> ReadPixels();

    // Draw calls issued for the last frame.
    int drawCalls() const { return drawCalls_; }

private:
    struct Resources;

    GlRenderer();
    void EnsureFrameTargets();
    void DrawShadowMap(const FrameEnvironment& environment, const DrawList& drawList);
    void DrawSky(const FrameEnvironment& environment);
    // Draws the batches of `list` that are (or are not) see-through; the shadow pass binds no textures.
    void DrawBatches(const std::vector<DrawBatch>& list, bool shadowPass, bool transparent);

    std::unique_ptr<Resources> gl_;
    int width_ = 540;
    int height_ = 960;
    int drawCalls_ = 0;
};

}  // namespace platform
