#pragma once
// Runs every live tween once a frame, after the timed routines.

#include <cstddef>
#include <memory>
#include <vector>

namespace platform {

class Tween;

class TweenManager {
public:
    TweenManager() = default;
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;
    ~TweenManager();

    // Runs `tween` from the first Tick of a later frame, unless a sequence takes it first.
    void Add(std::shared_ptr<Tween> tween);
    // Called as a frame begins: the tweens added before it run from this frame's Tick. A tween added
    // during a frame was made at that frame's time, so its first step is the next frame's.
    void BeginFrame();
    // Moves every running tween on by the frame's scaled time.
    void Tick(float deltaTime);
    // Kills every tween without completing it.
    void KillAll();
    // Live tweens that the manager runs itself (not those nested in a sequence), waiting ones included.
    size_t activeCount() const;

private:
    std::vector<std::shared_ptr<Tween>> running_;
    std::vector<std::shared_ptr<Tween>> added_;
    bool ticking_ = false;
};

}  // namespace platform
