#pragma once
// Timed routines: coroutines hosted by a behaviour that wait in game time. A routine runs at once up to
// its first wait; after a wait it resumes in a later frame, never the same one. It stops for good when its
// host's object is deactivated or destroyed.
//
//   Routine Blink(Light& light) { co_await WaitForSeconds{0.5f}; light.SetEnabled(false); }
//   StartRoutine(host, Blink(light));

#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>
#include <vector>

namespace platform {

// Waits this many seconds of scaled game time.
struct WaitForSeconds {
    float seconds;
};
// Waits until the next frame.
struct NextFrame {};

class Routine {
public:
    struct promise_type {
        double wakeTime = 0;
        uint64_t suspendedInFrame = 0;
        std::exception_ptr failure;
        bool resuming = false;  // running now, so it must not be destroyed
        bool stopped = false;   // stopped while it was running; destroyed once it suspends

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { failure = std::current_exception(); }
        std::suspend_always await_transform(WaitForSeconds wait);
        std::suspend_always await_transform(NextFrame);
    };

    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

private:
    friend class Routines;
    explicit Routine(std::coroutine_handle<promise_type> handle) : handle_(handle) {}
    std::coroutine_handle<promise_type> handle_;
};

class Routines {
public:
    Routines() = default;
    Routines(const Routines&) = delete;
    Routines& operator=(const Routines&) = delete;
    ~Routines();

    // Runs the routine up to its first wait and keeps it if it is not finished. A destroyed or inactive
    // host runs nothing.
    void Start(Behaviour& host, Routine routine);
    // Resumes every routine that is due in this frame.
    void Tick(double now, uint64_t frame);
    void StopAll(const Behaviour& host);
    void Clear();
    size_t count() const;

private:
    struct Running {
        Ref<Behaviour> host;
        uint32_t hostEpoch;
        std::coroutine_handle<Routine::promise_type> handle;
    };

    // Resumes once; false when the routine has finished, was stopped meanwhile or failed (which is logged).
    static bool Resume(Running& running);

    std::vector<Running> running_;
};

// Starts a routine on the running engine.
void StartRoutine(Behaviour& host, Routine routine);

}  // namespace platform
