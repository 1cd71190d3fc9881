/*
 * Puts the body to sleep in Start and then disables itself, also when the object has no rigid
 * body.
 */
#include "platform/physics/sandbox/StartAsleep.h"

#include "platform/physics/Rigidbody.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/GameObject.h"

namespace platform {

void StartAsleep::Start() {
    if (auto* body = GetComponent<Rigidbody>()) body->Sleep();
    SetEnabled(false);
}

}  // namespace platform

PLATFORM_REGISTER_COMPONENT(platform::StartAsleep)
