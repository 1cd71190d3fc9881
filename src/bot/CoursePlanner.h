#pragma once
// Where the bot wants its runner to be: looking at the course ahead of the runner, it scores the sideways
// offsets the runner could reach in time by the soldiers it would pick up there and the hazards it would
// meet, and picks the best. It only reads the scene.

#include "platform/math/Math.h"

#include <vector>

namespace game {

class Charactor;

class CoursePlanner {
public:
    // How far ahead the planner looks, and how far to each side of the runner it considers going.
    static constexpr float LookAhead = 28;
    static constexpr float Reach = 6;

    // The sideways offset (along the runner's right) that the runner should steer to now.
    float BestOffset(const Charactor& runner) const;

private:
    // Something ahead, in the runner's frame: `side` along its right, `ahead` along its forward.
    struct Ahead {
        float sideMin, sideMax;
        float aheadMin, aheadMax;
        float value;  // above 0 worth going for, below 0 worth keeping away from
    };

    std::vector<Ahead> Survey(const Charactor& runner, int carried) const;
};

}  // namespace game
