#include "platform/tween/TweenManager.h"

namespace platform {

void TweenManager::Tick(float) {}
void TweenManager::KillAll() {}

}  // namespace platform
