#include "platform/tween/Tween.h"

#include "platform/app/Log.h"
#include "platform/app/Time.h"

#include <algorithm>
#include <exception>
#include <string>

namespace platform {

Tween::Tween(float duration) : duration_(std::max(duration, 0.0f)) {}

Tween& Tween::SetEase(Ease ease) {
    ease_ = ease;
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType) {
    // Restart is the only way round, so the type needs no storing.
    if (nested_) {
        Log::Warning("Tween.SetLoops: a tween inside a sequence keeps the loops it had when it was added");
        return *this;
    }
    loops_ = loops < 0 ? -1 : std::max(loops, 1);
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    if (nested_) {
        Log::Warning("Tween.SetDelay: a tween inside a sequence keeps the delay it had when it was added");
        return *this;
    }
    delay_ = std::max(seconds, 0.0f);
    if (!started_) delayLeft_ = delay_;
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    onComplete_ = std::move(callback);
    return *this;
}

Tween& Tween::OnUpdate(std::function<void()> callback) {
    onUpdate_ = std::move(callback);
    return *this;
}

void Tween::Kill(bool complete) {
    if (!IsActive()) return;
    if (complete) {
        Complete();
        return;
    }
    state_ = State::Killed;
    OnKilled();
}

void Tween::Complete() {
    if (!IsActive()) return;
    if (!started_ && !Start()) return;
    delayLeft_ = 0;
    if (!PlayLoop(duration_)) return EndQuietly();
    // A callback on the way may have ended it already.
    if (IsActive()) Finish();
}

void Tween::Advance(float deltaTime) {
    if (!IsActive()) return;
    ticked_ = true;
    if (delayLeft_ > 0) {
        delayLeft_ -= deltaTime;
        if (delayLeft_ > TimeTolerance) return;
        deltaTime = std::max(-delayLeft_, 0.0f);
        delayLeft_ = 0;
    }
    if (!started_ && !Start()) return;

    // Each loop that ends in this step is played to its end; what is left of the step carries over.
    double time = elapsed_ + deltaTime;
    while (time >= duration_ - TimeTolerance) {
        if (!PlayLoop(duration_)) return EndQuietly();
        if (!IsActive()) return;
        ++loopsDone_;
        if (duration_ <= 0 || (loops_ >= 0 && loopsDone_ >= loops_)) {
            Updated();
            if (IsActive()) Finish();
            return;
        }
        time = std::max(time - duration_, 0.0);
        elapsed_ = 0;
        Restart();
    }
    elapsed_ = time;
    if (!PlayLoop(static_cast<float>(time))) return EndQuietly();
    Updated();
}

void Tween::Updated() {
    // A copy, so that the callback may replace or drop the tween's own.
    if (onUpdate_) Call(std::function<void()>(onUpdate_));
}

bool Tween::Start() {
    started_ = true;
    if (Begin()) return true;
    EndQuietly();
    return false;
}

void Tween::Finish() {
    state_ = State::Complete;
    // A copy, so that the callback may replace or drop the tween's own.
    if (onComplete_) Call(std::function<void()>(onComplete_));
}

void Tween::EndQuietly() {
    state_ = State::TargetLost;
    OnKilled();
}

void Tween::Rewind() {
    if (state_ == State::Killed || state_ == State::TargetLost) return;
    state_ = State::Playing;
    delayLeft_ = delay_;
    elapsed_ = 0;
    loopsDone_ = 0;
    if (started_) Restart();
}

void Tween::Call(const std::function<void()>& callback) {
    try {
        callback();
    } catch (const std::exception& e) {
        Log::Warning(std::string("exception in a tween callback: ") + e.what());
    } catch (...) {
        Log::Warning("exception in a tween callback: unknown exception");
    }
}

float Tween::Span() const { return delay_ + duration_ * static_cast<float>(std::max(loops_, 1)); }

}  // namespace platform
