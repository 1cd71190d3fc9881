#pragma once
// What the tween factories share: a tween of one value, exact blends, and starting a tween on the running
// engine (killed at once when it has nothing to animate).

#include "platform/app/Engine.h"
#include "platform/app/Log.h"
#include "platform/math/Math.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenManager.h"

#include <memory>
#include <string>
#include <utility>

namespace platform::tweening {

// A tween of one value: each step hands the eased progress of the loop to Apply.
class PropertyTween : public Tween {
protected:
    using Tween::Tween;

    // Shows the value at `progress` (0 start, 1 end). False when the target is gone.
    virtual bool Apply(float progress) = 0;

    bool PlayLoop(float time) final { return Apply(Evaluate(ease_, duration_ > 0 ? time / duration_ : 1)); }
    void Restart() final { Apply(0); }
};

// Blends that land exactly on `end` at 1, where `a + (b - a) * t` may miss it by a rounding step.
inline Vector3 Mix(const Vector3& start, const Vector3& end, float t) { return start * (1 - t) + end * t; }
inline float Mix(float start, float end, float t) { return start * (1 - t) + end * t; }

template <class T>
std::shared_ptr<T> Run(std::shared_ptr<T> tween) {
    Engine::Current().tweens().Add(tween);
    return tween;
}

// A factory given nothing to animate hands back a tween that is killed already.
template <class T, class... Args>
std::shared_ptr<Tween> RunUnlessMissing(const char* factory, bool missing, Args&&... args) {
    auto tween = std::make_shared<T>(std::forward<Args>(args)...);
    if (missing) {
        Log::Warning(std::string(factory) + ": the target is missing or destroyed");
        tween->Kill();
    }
    return Run<Tween>(std::move(tween));
}

}  // namespace platform::tweening
