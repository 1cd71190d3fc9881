/*
 * Runs a callback later through a routine hosted by a component. The routine takes the callback by
 * value, so it outlives the caller's scope.
 */
#include "core/BehaviourExtensions.h"

#include <utility>

namespace game {

void BehaviourExtensions::Delay(platform::Behaviour& mono, float seconds, std::function<void()> onFinished) {
    platform::StartRoutine(mono, DelayRoutine(seconds, std::move(onFinished)));
}

platform::Routine BehaviourExtensions::DelayRoutine(float seconds, std::function<void()> onFinished) {
    co_await platform::WaitForSeconds{seconds};
    onFinished();
}

}  // namespace game
