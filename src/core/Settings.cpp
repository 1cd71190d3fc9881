/*
 * Maps each switch to a preference key and passes the sound and music switches on to the engine's
 * audio. The store is the only state: Set writes there first, and ApplyToAudio then reads the
 * values back through IsOn, so that order matters.
 */
#include "core/Settings.h"

#include "platform/app/Log.h"
#include "platform/audio/Audio.h"
#include "platform/device/Device.h"

#include <set>
#include <string>

namespace game {

namespace {

constexpr int32_t Off = 0, On = 1;

void WarnOnce(std::string_view key, int32_t value) {
    static std::set<std::string, std::less<>> warned;
    // The insertion fails for a key already in the set, which limits the warning to one per key.
    if (!warned.emplace(key).second) return;
    platform::Log::Warning("preferences: '" + std::string(key) + "' holds " + std::to_string(value) +
                           ", neither 0 (off) nor 1 (on); it counts as on");
}

}  // namespace

std::string_view Settings::KeyOf(Switch which) {
    switch (which) {
    case Switch::Haptics: return HapticsKey;
    case Switch::Sound: return SoundKey;
    case Switch::Music: return MusicKey;
    }
    // Reached only when `which` holds none of the three enumerators.
    return HapticsKey;
}

bool Settings::IsOn(Switch which) {
    std::string_view key = KeyOf(which);
    int32_t value = platform::Device::preferences().GetInt(key, On);
    if (value == Off) return false;
    if (value != On) WarnOnce(key, value);
    return true;
}

void Settings::Set(Switch which, bool on) {
    platform::Device::preferences().SetInt(KeyOf(which), on ? On : Off);
    if (which != Switch::Haptics) ApplyToAudio();
}

void Settings::ApplyToAudio() {
    platform::Audio& audio = platform::Audio::Current();
    audio.SetSoundsOn(IsOn(Switch::Sound));
    audio.SetMusicOn(IsOn(Switch::Music));
}

}  // namespace game
