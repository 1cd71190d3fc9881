#pragma once
// Tweens of interface elements beyond their transforms (whose local moves and scales are the transform
// tweens'): the fade of a canvas group. A tween whose group is destroyed ends quietly; a missing group gives
// a warning and a tween that is already killed.

#include "platform/scene/Ref.h"
#include "platform/tween/Tween.h"
#include "platform/ui/CanvasGroup.h"

#include <memory>

namespace platform {

// The group's alpha, from where it is to `alpha`.
std::shared_ptr<Tween> FadeTo(Ref<CanvasGroup> group, float alpha, float duration);

}  // namespace platform
