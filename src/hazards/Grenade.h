#pragma once
// A grenade post: when a runner's look-ahead finds it, it lobs its one bomb at one of its first nine landing
// points, picked at random.

#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

#include <vector>

namespace game {

class Bomb;

class Grenade final : public platform::Behaviour {
    PLATFORM_COMPONENT(Grenade)

public:
    // Only this many of the landing points, counted from the first, are ever aimed at.
    static constexpr int AimedPoints = 9;

    bool isThrowCompeled = false;

    // Throws the bomb once; later calls do nothing. A post with fewer landing points than it aims at picks
    // among those it has, and one with none throws nothing.
    void ThrowGrenade();

    void VisitFields(platform::FieldVisitor& visitor) override;

protected:
    void OnCreate() override;

private:
    platform::Ref<Bomb> _bomb;
    std::vector<platform::Ref<platform::Transform>> endPoints;
};

}  // namespace game
