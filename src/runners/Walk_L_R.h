#pragma once
// The steering record that the finger fills and the runner's movement reads.

#include "platform/scene/Fields.h"

#include <cstdint>

namespace game {

enum class WalkDir : int32_t { NONE = 0, LEFT = 1, RIGHT = 2 };

struct Walk_L_R {
    WalkDir dir = WalkDir::NONE;
    float speed = 0;    // the finger's horizontal movement this frame, in screen pixels
    float rotateY = 0;  // the yaw the runner leans into, in degrees
};

}  // namespace game

PLATFORM_ENUM_NAMES(game::WalkDir, "NONE", "LEFT", "RIGHT")
