/*
 * Ends a component's listed tweens, skipping null entries; a second call finds nothing.
 */
#include "core/BaseBehaviour.h"

namespace game {

void BaseBehaviour::cleanAllSequence() {
    for (const auto& tween : tweenList)
        if (tween) tween->Kill(false);
    tweenList.clear();
}

}  // namespace game
