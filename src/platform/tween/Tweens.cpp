/*
 * Builds the tweens that move, jump, turn, scale or punch a transform, or drive a float through a
 * getter and a setter, and registers them with the running engine. A factory still returns a tween
 * when its target is missing, only killed already, so callers can chain on the result. Each class
 * reads its start in Begin, at the first tick after the delay, and Apply computes every value from
 * that start and the eased progress, not from the previous step. When either returns false, as it
 * does once the target is gone, the tween ends without its completion callback.
 */
#include "platform/tween/Tweens.h"

#include "platform/tween/PropertyTween.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

namespace platform {

namespace {

using tweening::Mix;
using tweening::PropertyTween;
using tweening::Run;
using tweening::RunUnlessMissing;

// A tween must read its start and write its steps in the same space. Mixing them would make a
// child of a moved parent jump on the first step.
Vector3 PositionIn(const Transform& transform, Space space) {
    return space == Space::World ? transform.position() : transform.localPosition();
}

void SetPositionIn(Transform& transform, Space space, const Vector3& position) {
    if (space == Space::World)
        transform.SetPosition(position);
    else
        transform.SetLocalPosition(position);
}

Quaternion RotationIn(const Transform& transform, Space space) {
    return space == Space::World ? transform.rotation() : transform.localRotation();
}

void SetRotationIn(Transform& transform, Space space, const Quaternion& rotation) {
    if (space == Space::World)
        transform.SetRotation(rotation);
    else
        transform.SetLocalRotation(rotation);
}

class MoveTween final : public PropertyTween {
public:
    MoveTween(Ref<Transform> target, Space space, Vector3 end, float duration)
        : PropertyTween(duration), target_(target), space_(space), end_(end) {}

protected:
    bool Begin() override {
        Transform* target = target_.get();
        // Read here and not in the constructor, so that a delayed or appended move starts from
        // where the target is by then: after an appended move to x = 5, the next one captures 5.
        // Begin runs once, so later loops replay from this same start.
        if (target) start_ = PositionIn(*target, space_);
        return target;
    }
    bool Apply(float progress) override {
        Transform* target = target_.get();
        if (target) SetPositionIn(*target, space_, Mix(start_, end_, progress));
        return target;
    }

private:
    Ref<Transform> target_;
    Space space_;
    Vector3 start_{};
    Vector3 end_;
};

class JumpTween final : public PropertyTween {
public:
    JumpTween(Ref<Transform> target, Space space, Vector3 end, float power, int hops, float duration)
        : PropertyTween(duration), target_(target), space_(space), end_(end), power_(power),
          hops_(static_cast<float>(std::max(hops, 1))) {}

protected:
    bool Begin() override {
        Transform* target = target_.get();
        if (target) start_ = PositionIn(*target, space_);
        return target;
    }
    bool Apply(float progress) override {
        Transform* target = target_.get();
        if (!target) return false;
        // Each hop is a parabola over its share of the way, zero where hops meet and at the end.
        float hop = progress * hops_;
        // Keeps the fraction within the current hop: with 2 hops, progress 0.75 gives 1.5 and then
        // 0.5, the top of the second. Floor also handles the negative progress of a back ease,
        // turning -0.1 into 0.9.
        hop -= std::floor(hop);
        Vector3 position = Mix(start_, end_, progress);
        // The factor 4 makes `power_` the height of the peak, since hop * (1 - hop) is 0.25 at the
        // middle. The lift is added to the straight path along the y axis of the chosen space.
        position.y += 4 * power_ * hop * (1 - hop);
        SetPositionIn(*target, space_, position);
        return true;
    }

private:
    Ref<Transform> target_;
    Space space_;
    Vector3 start_{};
    Vector3 end_;
    float power_;
    float hops_;
};

class RotateTween final : public PropertyTween {
public:
    RotateTween(Ref<Transform> target, Space space, Quaternion end, float duration)
        : PropertyTween(duration), target_(target), space_(space), end_(glm::normalize(end)) {}

protected:
    bool Begin() override {
        Transform* target = target_.get();
        if (target) start_ = RotationIn(*target, space_);
        return target;
    }
    bool Apply(float progress) override {
        Transform* target = target_.get();
        // At progress 1 the stored end is written as it is, so the turn lands on it without
        // rounding; this is why the constructor normalizes it. Progress outside 0 to 1, from a
        // back ease, is passed on unclamped.
        if (target)
            SetRotationIn(*target, space_,
                          progress == 1 ? end_ : math::SlerpUnclamped(start_, end_, progress));
        return target;
    }

private:
    Ref<Transform> target_;
    Space space_;
    Quaternion start_{1, 0, 0, 0};
    Quaternion end_;
};

// Turns each Euler angle by the short way to its target, so 350 to 10 degrees goes through 0.
class EulerRotateTween final : public PropertyTween {
public:
    EulerRotateTween(Ref<Transform> target, Space space, Vector3 endDegrees, float duration)
        : PropertyTween(duration), target_(target), space_(space), end_(endDegrees) {}

protected:
    bool Begin() override {
        Transform* target = target_.get();
        if (!target) return false;
        start_ = math::EulerAngles(RotationIn(*target, space_));
        // Fixed once per axis, so whole turns are lost: from 0, a target of 360 degrees gives no
        // turn at all.
        for (int axis = 0; axis < 3; ++axis) turn_[axis] = math::DeltaAngle(start_[axis], end_[axis]);
        return true;
    }
    bool Apply(float progress) override {
        Transform* target = target_.get();
        // The sum may leave the range of 0 to 360: 350 + 20 ends at 370, which is the same
        // rotation as 10.
        if (target) SetRotationIn(*target, space_, math::Euler(start_ + turn_ * progress));
        return target;
    }

private:
    Ref<Transform> target_;
    Space space_;
    Vector3 start_{};
    Vector3 turn_{};
    Vector3 end_;
};

// Works on the local scale alone, so it takes no space.
class ScaleTween final : public PropertyTween {
public:
    ScaleTween(Ref<Transform> target, Vector3 end, float duration)
        : PropertyTween(duration), target_(target), end_(end) {}

protected:
    bool Begin() override {
        Transform* target = target_.get();
        if (target) start_ = target->localScale();
        return target;
    }
    bool Apply(float progress) override {
        Transform* target = target_.get();
        if (target) target->SetLocalScale(Mix(start_, end_, progress));
        return target;
    }

private:
    Ref<Transform> target_;
    Vector3 start_{1, 1, 1};
    Vector3 end_;
};

// Runs a getter or setter of a float tween. One that reaches through a destroyed reference means its target
// is gone; any other failure is logged. Either way the tween ends.
template <class F>
bool Guarded(F&& access) {
    // MissingReference is caught first because either handler below it would log a warning for a
    // target that is merely gone.
    try {
        access();
        return true;
    } catch (const MissingReference&) {
    } catch (const std::exception& e) {
        Log::Warning(std::string("exception in a float tween: ") + e.what());
    } catch (...) {
        Log::Warning("exception in a float tween: unknown exception");
    }
    return false;
}

class FloatTween final : public PropertyTween {
public:
    FloatTween(std::function<float()> get, std::function<void(float)> set, float end, float duration)
        : PropertyTween(duration), get_(std::move(get)), set_(std::move(set)), end_(end) {}

protected:
    bool Begin() override {
        return Guarded([this] { start_ = get_(); });
    }
    bool Apply(float progress) override {
        // The setter can run several times in one tick. With a looping tween of 1 second at 0.9, a
        // step of 0.2 sets the end value, then the start value from Restart, then the value at
        // 0.1.
        return Guarded([this, progress] { set_(Mix(start_, end_, progress)); });
    }

private:
    std::function<float()> get_;
    std::function<void(float)> set_;
    float start_ = 0;
    float end_;
};

// A swing along the punch that dies away linearly, so that it is exactly at rest at the end.
class PunchTween final : public PropertyTween {
public:
    // `vibrato` counts full swings and is raised to at least 1, as 0 would give no motion.
    // `elasticity` scales the backward half of each swing: 0 never goes behind the rest position,
    // 1 swings back as strongly as forward.
    PunchTween(Ref<Transform> target, Vector3 punch, float duration, int vibrato, float elasticity)
        : PropertyTween(duration), target_(target), punch_(punch),
          vibrato_(static_cast<float>(std::max(vibrato, 1))),
          elasticity_(std::clamp(elasticity, 0.0f, 1.0f)) {}

protected:
    bool Begin() override {
        Transform* target = target_.get();
        // The punch settles at the position held when it starts, even if that is partway through
        // another movement.
        if (target) rest_ = target->localPosition();
        return target;
    }
    bool Apply(float progress) override {
        Transform* target = target_.get();
        if (!target) return false;
        float swing = std::sin(2 * math::Pi * vibrato_ * progress);
        if (swing < 0) swing *= elasticity_;
        // With one swing and elasticity 0.5, progress 0.25 gives 0.75 of the punch, and progress
        // 0.75 gives 0.25 * -0.5, an eighth of it backwards.
        target->SetLocalPosition(rest_ + punch_ * ((1 - progress) * swing));
        return true;
    }

private:
    Ref<Transform> target_;
    Vector3 punch_;
    float vibrato_;
    float elasticity_;
    Vector3 rest_{};
};

// Passes the target's transform on as the first constructor argument, so a class used with it must
// take a Ref<Transform> first.
template <class T, class... Args>
std::shared_ptr<Tween> RunOn(const char* factory, const TweenTarget& target, Args&&... args) {
    return RunUnlessMissing<T>(factory, !target.transform, target.transform, std::forward<Args>(args)...);
}

}  // namespace

std::shared_ptr<Tween> MoveTo(TweenTarget target, Vector3 end, float duration) {
    return RunOn<MoveTween>("MoveTo", target, Space::World, end, duration);
}

std::shared_ptr<Tween> LocalMoveTo(TweenTarget target, Vector3 end, float duration) {
    return RunOn<MoveTween>("LocalMoveTo", target, Space::Self, end, duration);
}

std::shared_ptr<Tween> JumpTo(TweenTarget target, Vector3 end, float jumpPower, int numJumps,
                              float duration) {
    return RunOn<JumpTween>("JumpTo", target, Space::World, end, jumpPower, numJumps, duration);
}

std::shared_ptr<Tween> LocalJumpTo(TweenTarget target, Vector3 end, float jumpPower, int numJumps,
                                   float duration) {
    return RunOn<JumpTween>("LocalJumpTo", target, Space::Self, end, jumpPower, numJumps, duration);
}

std::shared_ptr<Tween> RotateTo(TweenTarget target, Quaternion end, float duration) {
    return RunOn<RotateTween>("RotateTo", target, Space::World, end, duration);
}

std::shared_ptr<Tween> RotateToEuler(TweenTarget target, Vector3 eulerDegrees, float duration) {
    return RunOn<EulerRotateTween>("RotateToEuler", target, Space::World, eulerDegrees, duration);
}

std::shared_ptr<Tween> LocalRotateTo(TweenTarget target, Quaternion end, float duration) {
    return RunOn<RotateTween>("LocalRotateTo", target, Space::Self, end, duration);
}

std::shared_ptr<Tween> LocalRotateToEuler(TweenTarget target, Vector3 eulerDegrees, float duration) {
    return RunOn<EulerRotateTween>("LocalRotateToEuler", target, Space::Self, eulerDegrees, duration);
}

std::shared_ptr<Tween> ScaleTo(TweenTarget target, Vector3 end, float duration) {
    return RunOn<ScaleTween>("ScaleTo", target, end, duration);
}

std::shared_ptr<Tween> FloatTo(std::function<float()> get, std::function<void(float)> set, float end,
                               float duration) {
    // Either function being empty counts as missing. The tween is then killed before it could call
    // one, which would throw.
    bool missing = !get || !set;
    return RunUnlessMissing<FloatTween>("FloatTo", missing, std::move(get), std::move(set), end, duration);
}

std::shared_ptr<Tween> PunchPosition(TweenTarget target, Vector3 punch, float duration, int vibrato,
                                     float elasticity) {
    auto tween = RunOn<PunchTween>("PunchPosition", target, punch, duration, vibrato, elasticity);
    // Replaces the default OutQuad, which would crowd the swings into the early part of the
    // duration. A caller can still set another ease on the result.
    tween->SetEase(Ease::Linear);
    return tween;
}

// Registered while still empty, which works because the manager first ticks it in a later frame.
// It must be filled before that tick, as a started sequence refuses changes; one left empty
// completes on it.
std::shared_ptr<Sequence> NewSequence() { return Run(std::make_shared<Sequence>()); }

}  // namespace platform
