#include "platform/render/OverlayList.h"

namespace platform {

void OverlayList::Begin(Vector2 screenSize) {
    screenSize_ = screenSize;
    vertices_.clear();
    indices_.clear();
    batches_.clear();
}

void OverlayList::AddQuad(const Texture* texture, const std::array<Vector2, 4>& corners, Vector2 uvMin,
                          Vector2 uvMax, const Color& color) {
    // Blended at no opacity it leaves the frame as it is, yet a faded-out panel covers the whole screen.
    if (color.a <= 0) return;
    const auto first = static_cast<uint32_t>(vertices_.size());
    vertices_.push_back({corners[0], {uvMin.x, uvMax.y}, color});
    vertices_.push_back({corners[1], uvMin, color});
    vertices_.push_back({corners[2], {uvMax.x, uvMin.y}, color});
    vertices_.push_back({corners[3], uvMax, color});
    if (batches_.empty() || batches_.back().texture != texture)
        batches_.push_back({texture, static_cast<uint32_t>(indices_.size()), 0});
    indices_.insert(indices_.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
    batches_.back().indexCount += 6;
}

}  // namespace platform
