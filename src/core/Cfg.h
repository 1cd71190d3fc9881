#pragma once
// The game's tuning values: the runner's speeds and probe lengths, and the multipliers of the finish
// platforms. There is no configuration file; these are the only global tuning values.

#include <array>

namespace game {

struct Cfg {
    static constexpr float Forward_Speed = 400;
    static constexpr float LR_Speed = 40;
    static constexpr float Rotate_Speed = 10;  // degrees
    static constexpr float Panzer_Radar_Disc = 18;
    static constexpr float Grenade_Radar_Disc = 20;

    static constexpr int MultCount = 31;
    // Entry i is the float nearest to 1 + i/10 (X1.0 to X4.0): each entry is its own quotient rounded to
    // float, not a sum of 0.1f steps, which would drift away from the labels.
    static constexpr std::array<float, MultCount> mult = [] {
        std::array<float, MultCount> table{};
        for (int i = 0; i < MultCount; ++i) table[i] = static_cast<float>((10 + i) / 10.0);
        return table;
    }();
};

}  // namespace game
