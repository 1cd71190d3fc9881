#include "platform/tween/CanvasGroupTweens.h"

#include "platform/app/Engine.h"
#include "platform/app/Log.h"
#include "platform/tween/TweenManager.h"

namespace platform {

namespace {

class FadeTween final : public Tween {
public:
    FadeTween(Ref<CanvasGroup> group, float alpha, float duration)
        : Tween(duration), group_(group), end_(alpha) {}

protected:
    bool Begin() override {
        CanvasGroup* group = group_.get();
        if (group) start_ = group->alpha;
        return group;
    }
    bool PlayLoop(float time) override { return Show(Evaluate(ease_, duration_ > 0 ? time / duration_ : 1)); }
    void Restart() override { Show(0); }

private:
    bool Show(float progress) {
        CanvasGroup* group = group_.get();
        if (group) group->alpha = start_ * (1 - progress) + end_ * progress;
        return group;
    }

    Ref<CanvasGroup> group_;
    float start_ = 0;
    float end_;
};

}  // namespace

std::shared_ptr<Tween> FadeTo(Ref<CanvasGroup> group, float alpha, float duration) {
    auto tween = std::make_shared<FadeTween>(group, alpha, duration);
    if (!group) {
        Log::Warning("FadeTo: the target is missing or destroyed");
        tween->Kill();
    }
    Engine::Current().tweens().Add(tween);
    return tween;
}

}  // namespace platform
