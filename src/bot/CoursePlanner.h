#pragma once
// Where the bot wants its runner to be: looking at the course ahead of the runner, it scores the sideways
// offsets the runner could reach in time by the soldiers it would pick up there and the hazards it would
// meet, and picks the best. It only reads the scene.

#include "platform/math/Math.h"
#include "platform/physics/BoxCollider.h"
#include "platform/scene/Ref.h"

#include <cstdint>
#include <vector>

namespace game {

class Bomb;
class Charactor;
class Soldier;

class CoursePlanner {
public:
    // How far ahead the planner looks, and how far to each side of the runner it considers going.
    static constexpr float LookAhead = 28;
    static constexpr float Reach = 6;

    // The sideways offset (along the runner's right) that the runner should steer to now.
    float BestOffset(const Charactor& runner);

private:
    // Something ahead, in the runner's frame: `side` along its right, `ahead` along its forward.
    struct Ahead {
        float sideMin, sideMax;
        float aheadMin, aheadMax;
        float value;  // above 0 worth going for, below 0 worth keeping away from
    };

    std::vector<Ahead> Survey(const Charactor& runner, int carried) const;
    // What the level holds that the planner looks at, gathered once a level: the scene's walk is the
    // planner's dearest part, and a level's pieces only ever go away.
    void Gather();

    uint64_t gatheredFor_ = 0;  // the level entry the lists below belong to
    std::vector<platform::Ref<Soldier>> soldiers_;
    std::vector<platform::Ref<platform::BoxCollider>> boxes_;  // tagged pieces, walls and gates
    std::vector<platform::Ref<Bomb>> bombs_;
};

}  // namespace game
