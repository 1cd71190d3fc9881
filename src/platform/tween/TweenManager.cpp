#include "platform/tween/TweenManager.h"

#include "platform/tween/Tween.h"

#include <algorithm>
#include <iterator>

namespace platform {

TweenManager::~TweenManager() { KillAll(); }

void TweenManager::Add(std::shared_ptr<Tween> tween) {
    if (tween) added_.push_back(std::move(tween));
}

void TweenManager::BeginFrame() {
    running_.insert(running_.end(), std::make_move_iterator(added_.begin()),
                    std::make_move_iterator(added_.end()));
    added_.clear();
}

void TweenManager::Tick(float deltaTime) {
    if (ticking_) return;

    // One pass runs the tweens and packs the live ones to the front. Callbacks may kill any tween or add
    // new ones (to `added_`), but never reorder `running_`.
    ticking_ = true;
    size_t kept = 0;
    for (size_t i = 0; i < running_.size(); ++i) {
        Tween& tween = *running_[i];
        // A tween taken by a sequence is the sequence's to run, and to release.
        if (tween.nested_) continue;
        tween.Advance(deltaTime);
        if (!tween.IsActive()) {
            tween.ReleaseCallbacks();
            continue;
        }
        if (kept != i) running_[kept] = std::move(running_[i]);
        ++kept;
    }
    running_.resize(kept);
    ticking_ = false;
}

void TweenManager::KillAll() {
    for (const auto& tween : running_) tween->Kill();
    for (const auto& tween : added_) tween->Kill();
    // Inside a Tick, the Tick drops them when it is done.
    if (ticking_) return;
    for (const auto& tween : running_) tween->ReleaseCallbacks();
    for (const auto& tween : added_) tween->ReleaseCallbacks();
    running_.clear();
    added_.clear();
}

size_t TweenManager::activeCount() const {
    auto live = [](const std::shared_ptr<Tween>& tween) { return tween->IsActive() && !tween->nested_; };
    return static_cast<size_t>(std::count_if(running_.begin(), running_.end(), live) +
                               std::count_if(added_.begin(), added_.end(), live));
}

}  // namespace platform
