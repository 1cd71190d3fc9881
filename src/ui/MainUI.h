#pragma once
// The in-game overlay: it answers the start of a run, and removes its listeners from the event bus when the
// level that made it is torn down.

#include "core/BaseBehaviour.h"
#include "core/EventManager.h"

namespace game {

class MainUI final : public BaseBehaviour {
    PLATFORM_COMPONENT(MainUI)

public:
    // The first touch of a level: the race starts.
    void OnStartGame(const EventArgs& data);

protected:
    void OnCreate() override;
    void OnDestroy() override;
};

}  // namespace game
