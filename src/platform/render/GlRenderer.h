#pragma once
// Draws frames with OpenGL 3.3 core (or OpenGL ES 3.0) straight into the window's back buffer, where a
// screenshot reads them back before the buffers are swapped. Each batch of the draw list is one instanced
// draw; a shadow map from the sun covers the near part of the view. Needs a current GL context for its
// whole life.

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
    int frameWidth() const { return frameWidth_; }
    int frameHeight() const { return frameHeight_; }

    void Draw(const FrameEnvironment& environment, const DrawList& drawList) override;
    void DrawOverlay(const OverlayList& overlay) override;

    // The last frame's pixels, RGBA, rows from the top down; only until the window's buffers are swapped.
    std::vector<uint8_t> ReadPixels();

    // Draw calls issued for the last frame.
    int drawCalls() const { return drawCalls_; }

private:
    struct Resources;

    GlRenderer();
    // Waits, before a frame is drawn, until the GPU has finished the frame before the last one. A GPU that
    // falls behind (software GL, with no display to pace it) would otherwise queue several frames and make
    // one of them wait for all; this way each waits a little, and what is shown lags one frame at most.
    void KeepOneFrameInFlight();
    void DrawShadowMap(const FrameEnvironment& environment, const DrawList& drawList);
    void DrawSky(const FrameEnvironment& environment);
    // Draws the batches of `list` that are (or are not) see-through; the shadow pass binds no textures.
    void DrawBatches(const std::vector<DrawBatch>& list, bool shadowPass, bool transparent);

    std::unique_ptr<Resources> gl_;
    int width_ = 540;
    int height_ = 960;
    int frameWidth_ = 0;
    int frameHeight_ = 0;
    int drawCalls_ = 0;
};

}  // namespace platform
