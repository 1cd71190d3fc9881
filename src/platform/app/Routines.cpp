/*
 * Runs coroutines in steps and owns their frames in between. Start takes the handle out of a
 * Routine and runs it to its first co_await, where await_transform stores the wake time and the
 * frame in the promise. Tick compares these with the clock and resumes what is due. A finished
 * coroutine stays suspended at its end, so its frame must be destroyed by hand, exactly once.
 */
#include "platform/app/Routines.h"

#include "platform/app/Engine.h"
#include "platform/app/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

#include <algorithm>

namespace platform {

std::suspend_always Routine::promise_type::await_transform(WaitForSeconds wait) {
    const TimeState& time = Engine::Current().time();
    wakeTime = time.time + wait.seconds;
    suspendedInFrame = time.frameCount;
    return {};
}

std::suspend_always Routine::promise_type::await_transform(NextFrame) {
    const TimeState& time = Engine::Current().time();
    wakeTime = time.time;
    suspendedInFrame = time.frameCount;
    return {};
}

Routine& Routine::operator=(Routine&& other) noexcept {
    // Without this test a self-move would destroy the frame and keep a dangling handle.
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

Routines::~Routines() { Clear(); }

void Routines::Clear() {
    for (Running& r : running_)
        if (r.handle) r.handle.destroy();
    running_.clear();
}

bool Routines::Resume(Running& running) {
    auto& promise = running.handle.promise();
    promise.resuming = true;
    running.handle.resume();
    promise.resuming = false;
    // unhandled_exception stored the error in the promise, so resume() returned normally; it is
    // rethrown inside World::Call if the host still exists.
    if (promise.failure) {
        if (Behaviour* host = running.host.get())
            World::Call(*host, "a routine", [&](Behaviour&) { std::rethrow_exception(promise.failure); });
        else
            Log::Warning("a routine failed after its host was destroyed");
        return false;
    }
    return !promise.stopped && !running.handle.done();
}

void Routines::Start(Behaviour& host, Routine routine) {
    if (!host.IsAlive() || !host.gameObject()->activeInHierarchy()) {
        Log::Warning("a routine cannot start on the inactive or destroyed object '" + host.name() + "'");
        return;
    }
    // From here the frame is no longer the Routine's, whose destructor finds an empty handle. On
    // the early return above, that destructor frees the unstarted coroutine.
    Running running{Ref<Behaviour>(&host), host.hostEpoch(), std::exchange(routine.handle_, {})};
    if (!Resume(running)) {
        running.handle.destroy();
        return;
    }
    running_.push_back(running);
}

void Routines::Tick(double now, uint64_t frame) {
    // Routines started while this runs are appended and wait for the next frame.
    size_t count = running_.size();
    for (size_t i = 0; i < count; ++i) {
        // A copy, because the routine may call Start, and push_back can reallocate running_ under
        // a reference.
        Running running = running_[i];
        if (!running.handle) continue;
        Behaviour* host = running.host.get();
        bool stopped = !host || host->hostEpoch() != running.hostEpoch;
        if (!stopped) {
            const auto& promise = running.handle.promise();
            // A wait of 0.5 begun at time 1.0 wakes at 1.5, so a tick at 1.4999995 already resumes
            // it. One begun in this same frame is skipped whatever its wake time.
            if (promise.suspendedInFrame >= frame || promise.wakeTime > now + TimeTolerance) continue;
            stopped = !Resume(running);
        }
        if (stopped) {
            running.handle.destroy();
            running_[i].handle = {};
        }
    }
    std::erase_if(running_, [](const Running& r) { return !r.handle; });
}

void Routines::StopAll(const Behaviour& host) {
    for (Running& r : running_) {
        if (!r.handle || r.host.get() != &host) continue;
        // A routine that stops its own host's routines is still running: it goes when it next suspends.
        if (r.handle.promise().resuming) {
            r.handle.promise().stopped = true;
            continue;
        }
        r.handle.destroy();
        // Emptied, not erased: Tick may be walking running_ by index, and it sweeps out empty
        // entries at its end.
        r.handle = {};
    }
}

size_t Routines::count() const {
    return static_cast<size_t>(std::count_if(running_.begin(), running_.end(), [](const Running& r) { return r.handle; }));
}

void StartRoutine(Behaviour& host, Routine routine) { Engine::Current().routines().Start(host, std::move(routine)); }

}  // namespace platform
