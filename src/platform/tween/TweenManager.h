#pragma once
// Runs every live tween once a frame, after the timed routines.

#include <cstddef>

namespace platform {

class TweenManager {
public:
    void Tick(float deltaTime);
    void KillAll();
    size_t activeCount() const { return 0; }
};

}  // namespace platform
