/*
 * Builds the overlay's endless sequences from timed moves, scalings and rests. Both builders set
 * the loop count to -1 and hand the sequence back; MainUI keeps it in tweenList.
 */
#include "ui/OverlayTweens.h"

#include "platform/tween/Tweens.h"

namespace game {

namespace {

constexpr float SweepRest = 0.04f;  // seconds before each swipe
constexpr float SweepSeconds = 1;
constexpr float SweepHeight = 23;
constexpr float SweepReach = 92;  // either side of the guide's middle
constexpr float PulseRest = 0.1f;
constexpr float PulseShrinkSeconds = 1;

std::shared_ptr<platform::Tween> Linear(std::shared_ptr<platform::Tween> tween) {
    tween->SetEase(platform::Ease::Linear);
    return tween;
}

}  // namespace

std::shared_ptr<platform::Sequence> FingerSweep(platform::Transform& finger) {
    auto sweep = platform::NewSequence();
    // Only the first move starts from where the finger stands; the other three each cross the full
    // 184 units in a second.
    for (float x : {-SweepReach, SweepReach, -SweepReach, SweepReach})
        sweep->AppendInterval(SweepRest).Append(Linear(platform::LocalMoveTo(finger, {x, SweepHeight, 0}, SweepSeconds)));
    sweep->SetLoops(-1);
    return sweep;
}

std::shared_ptr<platform::Sequence> Pulse(platform::Transform& target, float peak, float growSeconds) {
    auto pulse = platform::NewSequence();
    // Each loop ends at scale 1, so a target that starts at 1 repeats without a jump. MainUI
    // therefore starts a pulse only once the piece has grown to 1.
    pulse->Append(Linear(platform::ScaleTo(target, {peak, peak, peak}, growSeconds)))
        .AppendInterval(PulseRest)
        .Append(Linear(platform::ScaleTo(target, {1, 1, 1}, PulseShrinkSeconds)))
        .AppendInterval(PulseRest);
    pulse->SetLoops(-1);
    return pulse;
}

}  // namespace game
