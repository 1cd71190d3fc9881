#pragma once
// Sends the rigid body on its object to sleep before its first step, as if it had come to rest there, then
// steps out of the frame loop: it has nothing more to do.

#include "platform/scene/Behaviour.h"

namespace platform {

class StartAsleep : public Behaviour {
    PLATFORM_COMPONENT(StartAsleep)

public:
    void Start() override;
};

}  // namespace platform
