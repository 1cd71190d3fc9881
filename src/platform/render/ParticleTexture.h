#pragma once
// The texture particles are drawn with when nothing else is given: a white dot whose edge fades out softly.

#include "platform/assets/Texture.h"

#include <memory>

namespace platform {

// `size` x `size` pixels of white; alpha 1 at the centre, falling as 1 - r² to 0 at the inscribed circle.
std::unique_ptr<Texture> MakeSoftDotTexture(int size);

}  // namespace platform
