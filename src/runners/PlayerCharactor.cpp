#include "runners/PlayerCharactor.h"

#include "platform/scene/ComponentRegistry.h"

PLATFORM_REGISTER_COMPONENT(game::PlayerCharactor)
