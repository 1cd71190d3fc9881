#pragma once
// The player's steering: turns the finger's drags into the steering record and moves the runner with it
// every physics step. The first touch of a level starts the race. A finger that touches down on a button of
// the interface (the settings' gear, say) is the button's: it neither starts the race nor steers.

#include "platform/input/Finger.h"
#include "platform/input/FingerSubscription.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"
#include "runners/Walk_L_R.h"

#include <set>

namespace game {

class PlayerCharactor;

class PlayerController final : public platform::Behaviour {
    PLATFORM_COMPONENT(PlayerController)

public:
    Walk_L_R walk_l_r;

    // A finger touching down while the level waits starts the race.
    void FingerDown(const platform::Finger& finger);
    // Each frame a finger is on the screen: its sideways movement becomes the steering record.
    void FingerUpdate(const platform::Finger& finger);
    // Lifting any finger lets the runner run straight, except while the run's end is handed over.
    void FingerUp(const platform::Finger& finger);

    void VisitFields(platform::FieldVisitor& visitor) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void FixedUpdate() override;

private:
    platform::Ref<PlayerCharactor> charactor;
    platform::FingerSubscription up_, update_, down_;
    std::set<int> buttonFingers_;  // fingers that touched down on a button: theirs, not the steering's
};

}  // namespace game
