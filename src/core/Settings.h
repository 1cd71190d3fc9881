#pragma once
// The player's three switches, haptics, sound and music: each stored in the preference store under a key of
// its own, 1 on and 0 off, written through at once like the rest of the player's data. A missing key is on;
// any other value is on too, with a warning naming the key the first time it is read.

#include <string_view>

namespace game {

class Settings {
public:
    enum class Switch { Haptics, Sound, Music };

    static constexpr std::string_view HapticsKey = "HAPTICS";
    static constexpr std::string_view SoundKey = "SOUND";
    static constexpr std::string_view MusicKey = "MUSIC";

    static std::string_view KeyOf(Switch which);
    static bool IsOn(Switch which);
    // Stored at once and applied at once: haptics are read at every pulse, sound and music go to the audio.
    static void Set(Switch which, bool on);
    // The stored sound and music switches, given to the engine's audio.
    static void ApplyToAudio();
};

}  // namespace game
