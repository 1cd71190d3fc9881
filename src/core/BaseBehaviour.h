#pragma once
// Base of behaviour components that start tweens: the tweens it lists die with it.

#include "platform/scene/Behaviour.h"
#include "platform/tween/Tween.h"

#include <memory>
#include <vector>

namespace game {

class BaseBehaviour : public platform::Behaviour {
public:
    // Tweens and sequences that must not outlive this component; an entry may be null.
    std::vector<std::shared_ptr<platform::Tween>> tweenList;

    // Kills every listed tween where it is, without completing it, and empties the list.
    void cleanAllSequence();

protected:
    // A subclass with a destruction step of its own calls this one too.
    void OnDestroy() override { cleanAllSequence(); }
};

}  // namespace game
