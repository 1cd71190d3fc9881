#pragma once
// Draws the interface's overlay list with GL into the bound frame: no depth, blended over what is there,
// one draw a batch. Part of the GL renderer, which owns the textures it samples.

#include "platform/render/OverlayList.h"

#include <functional>

namespace platform {

class GlOverlay {
public:
    // The GL name of a texture's copy on the GPU; a null texture gives plain white.
    using TextureLookup = std::function<unsigned(const Texture*)>;

    // Takes over the linked overlay shader program.
    explicit GlOverlay(unsigned program);
    ~GlOverlay();
    GlOverlay(const GlOverlay&) = delete;
    GlOverlay& operator=(const GlOverlay&) = delete;

    // Returns the number of draws issued.
    int Draw(const OverlayList& list, const TextureLookup& textureFor);

private:
    unsigned program_;
    unsigned vertexArray_ = 0;
    unsigned vertices_ = 0;
    unsigned indices_ = 0;
    int screenSize_ = -1;
};

}  // namespace platform
