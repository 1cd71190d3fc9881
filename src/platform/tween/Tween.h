#pragma once
// Tweens: values that move from where they are to a target over time, shaped by an ease, optionally
// delayed and looped. Every tween, and every sequence of tweens, is a `Tween` held by `std::shared_ptr`;
// the engine's TweenManager runs the ones that stand alone, a sequence runs the ones nested in it.

#include "platform/tween/Ease.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

class TweenManager;
class Sequence;

// How a tween with more than one loop goes round: Restart jumps back to the beginning each time.
enum class LoopType { Restart };

class Tween {
public:
    virtual ~Tween() = default;
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    Tween& SetEase(Ease ease);
    // `loops` is the number of times the tween plays; -1 plays it forever (0 counts as 1).
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    // Seconds between the first tick and the moment the tween starts and captures its start values.
    Tween& SetDelay(float seconds);
    // Runs once the tween has played all its loops, inside the manager's Tick.
    Tween& OnComplete(std::function<void()> callback);
    // Runs after every tick that moved the tween, the last one included (before the completion callback),
    // so that whatever follows the tweened value can catch up in the same frame.
    Tween& OnUpdate(std::function<void()> callback);

    // Not killed and not complete.
    bool IsActive() const { return state_ == State::Playing; }
    bool IsComplete() const { return state_ == State::Complete; }

    // Stops the tween where it is. With `complete` it first jumps to the end and runs the completion
    // callback. A tween that is already complete or killed is left alone.
    void Kill(bool complete = false);
    // Jumps to the end of the current loop, stays there and runs the completion callback.
    void Complete();

    Ease ease() const { return ease_; }
    int loops() const { return loops_; }
    float delay() const { return delay_; }
    // Seconds of one loop.
    float duration() const { return duration_; }

protected:
    explicit Tween(float duration);

    // Captures the start values, at the tween's first tick after its delay. False when the target is gone.
    virtual bool Begin() = 0;
    // Shows the state `time` seconds into the current loop. False when the target is gone.
    virtual bool PlayLoop(float time) = 0;
    // Jumps back to the beginning of a loop: the start values are shown again.
    virtual void Restart() = 0;
    // Called once the tween is killed, so that a sequence can stop what it holds.
    virtual void OnKilled() {}
    // Drops the callbacks, which may hold the tween itself, once it no longer runs.
    virtual void ReleaseCallbacks() {
        onComplete_ = nullptr;
        onUpdate_ = nullptr;
    }

    float duration_;
    Ease ease_ = Ease::OutQuad;

private:
    friend class TweenManager;
    friend class Sequence;

    enum class State : uint8_t { Playing, Complete, Killed, TargetLost };

    // Moves the tween's clock forward by `deltaTime` seconds.
    void Advance(float deltaTime);
    bool Start();
    void Finish();
    void Updated();
    void EndQuietly();
    // Back to before the first tick, start values shown, for a sequence that starts a new loop.
    void Rewind();
    // Seconds from the first tick to the end of the last loop; an endless tween counts one loop.
    float Span() const;
    // Runs a callback; one that throws is logged and the tick goes on.
    static void Call(const std::function<void()>& callback);

    std::function<void()> onComplete_;
    std::function<void()> onUpdate_;
    float delay_ = 0;
    float delayLeft_ = 0;
    double elapsed_ = 0;  // within the current loop; a double, so that a long loop ends on its frame
    int loops_ = 1;
    int loopsDone_ = 0;
    State state_ = State::Playing;
    bool ticked_ = false;
    bool started_ = false;
    bool nested_ = false;  // run by a sequence, not by the manager
};

// Tweens, pauses and callbacks laid out on one timeline. Append places at the end of the timeline; Join
// places at the same time as the last thing added. A sequence plays its timeline in linear time (its ease
// is not used); a nested tween plays once per loop of the sequence, with its own ease, delay and loops as
// they were when it was added.
class Sequence : public Tween {
public:
    Sequence() : Tween(0) {}

    Sequence& Append(std::shared_ptr<Tween> tween);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> callback);
    Sequence& Join(std::shared_ptr<Tween> tween);

protected:
    bool Begin() override { return true; }
    bool PlayLoop(float time) override;
    void Restart() override;
    void OnKilled() override;
    void ReleaseCallbacks() override;

private:
    // A nested tween playing from `start` to `end`, or a callback run once a loop when the timeline
    // reaches `start`.
    struct Entry {
        float start;
        float end;
        std::shared_ptr<Tween> tween;
        std::function<void()> callback;
        float played = 0;  // seconds of the tween played in this loop
        bool fired = false;
    };

    bool CanAdd(const std::shared_ptr<Tween>& tween) const;
    // Whether this sequence is somewhere inside `tween`.
    bool ContainedIn(const Tween& tween) const;
    bool CanChange() const;
    void Place(float start, std::shared_ptr<Tween> tween);

    std::vector<Entry> entries_;
    float lastStart_ = 0;
};

}  // namespace platform
