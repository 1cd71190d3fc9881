#pragma once
// The game's sounds by name, as make-sounds writes them, played through the engine's audio.

#include <string_view>

namespace game {

class Sounds {
public:
    static constexpr std::string_view Pickup = "pickup";       // a soldier lifted onto a stretcher
    static constexpr std::string_view Knock = "knock";         // soldiers knocked off a stretcher
    static constexpr std::string_view Hit = "hit";             // a runner runs into an obstacle or a tank
    static constexpr std::string_view Jump = "jump";           // a runner takes a ramp
    static constexpr std::string_view BombLand = "bomb_land";  // a bomb lands, its fuse lit
    static constexpr std::string_view Blast = "blast";         // a bomb explodes
    static constexpr std::string_view Bed = "bed";             // a bed takes soldiers
    static constexpr std::string_view Coin = "coin";           // a coin of the reward arrives
    static constexpr std::string_view Won = "won";             // the won screen
    static constexpr std::string_view Lost = "lost";           // the lost screen
    static constexpr std::string_view Button = "button";       // a button pressed
    static constexpr std::string_view Music = "music";         // the loop under a level

    static void Play(std::string_view name);
    static void StartMusic();
    static void StopMusic();
};

}  // namespace game
