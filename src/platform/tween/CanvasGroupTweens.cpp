/*
 * Fades a canvas group by blending its alpha from the value read when the tween starts to the
 * requested one. The group is looked up again at each step, and a failed lookup returns false,
 * which ends the tween without its completion callback.
 */
#include "platform/tween/CanvasGroupTweens.h"

#include "platform/tween/PropertyTween.h"

namespace platform {

namespace {

class FadeTween final : public tweening::PropertyTween {
public:
    FadeTween(Ref<CanvasGroup> group, float alpha, float duration)
        : PropertyTween(duration), group_(group), end_(alpha) {}

protected:
    bool Begin() override {
        CanvasGroup* group = group_.get();
        if (group) start_ = group->alpha;
        return group;
    }
    bool Apply(float progress) override {
        CanvasGroup* group = group_.get();
        if (group) group->alpha = tweening::Mix(start_, end_, progress);
        return group;
    }

private:
    Ref<CanvasGroup> group_;
    float start_ = 0;
    float end_;
};

}  // namespace

std::shared_ptr<Tween> FadeTo(Ref<CanvasGroup> group, float alpha, float duration) {
    return tweening::RunUnlessMissing<FadeTween>("FadeTo", !group, group, alpha, duration);
}

}  // namespace platform
