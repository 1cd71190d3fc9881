#pragma once
// The interface's drawing for one frame, built on the CPU and drawn over the finished 3D frame: textured,
// tinted quads in screen pixels (x to the right, y up from the bottom edge), in the order they were added.
// Quads in a row that share a texture are one batch, so that each batch is one draw.

#include "platform/math/Math.h"

#include <array>
#include <cstdint>
#include <vector>

namespace platform {

class Texture;

struct OverlayVertex {
    Vector2 position;  // pixels
    Vector2 uv;        // fractions of the texture, v from the top row
    Color color;
};

struct OverlayBatch {
    const Texture* texture;  // null: plain white
    uint32_t firstIndex;
    uint32_t indexCount;
};

class OverlayList {
public:
    // Starts an empty list for a screen of `screenSize` pixels.
    void Begin(Vector2 screenSize);
    // Adds a quad with corners in the order bottom-left, top-left, top-right, bottom-right, showing the
    // texture's rectangle from `uvMin` (its top-left) to `uvMax`. A fully transparent quad adds nothing.
    void AddQuad(const Texture* texture, const std::array<Vector2, 4>& corners, Vector2 uvMin, Vector2 uvMax,
                 const Color& color);

    Vector2 screenSize() const { return screenSize_; }
    const std::vector<OverlayVertex>& vertices() const { return vertices_; }
    const std::vector<uint32_t>& indices() const { return indices_; }
    const std::vector<OverlayBatch>& batches() const { return batches_; }
    size_t quadCount() const { return vertices_.size() / 4; }

private:
    Vector2 screenSize_{0, 0};
    std::vector<OverlayVertex> vertices_;
    std::vector<uint32_t> indices_;
    std::vector<OverlayBatch> batches_;
};

// Something that adds to the interface's drawing every frame: the canvases.
class OverlaySource {
public:
    virtual ~OverlaySource() = default;
    virtual void AddOverlay(OverlayList& list) = 0;
};

}  // namespace platform
