/*
 * Loads a folder's WAV files into a map keyed by file name without extension, logging and skipping
 * those it cannot use, and then answers lookups from memory.
 */
#include "platform/audio/SoundBank.h"

#include "platform/app/Log.h"
#include "platform/audio/Mixer.h"

namespace platform {

SoundBank::SoundBank(const std::filesystem::path& folder) {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        Log::Warning("audio: no sound folder at '" + folder.string() + "'; the game plays silently");
        return;
    }
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        // The comparison is case-sensitive: "HIT.WAV" is passed over without a warning.
        if (entry.path().extension() != ".wav") continue;
        std::string error;
        std::optional<SoundData> sound = ReadWav(entry.path(), error);
        if (!sound) {
            Log::Warning("audio: " + error + "; that sound is left out");
            continue;
        }
        // Nothing here resamples, so a 22050 Hz file is left out rather than kept at the wrong
        // rate.
        if (sound->sampleRate != Mixer::SampleRate) {
            Log::Warning("audio: '" + entry.path().string() + "': " + std::to_string(sound->sampleRate) +
                         " samples a second, not " + std::to_string(Mixer::SampleRate) + "; that sound is left out");
            continue;
        }
        sounds_.emplace(entry.path().stem().string(), std::move(*sound));
    }
}

// The pointer stays valid as long as the bank does, since the map is filled only in the
// constructor and its nodes do not move.
const SoundData* SoundBank::Find(std::string_view name) const {
    auto it = sounds_.find(name);
    return it == sounds_.end() ? nullptr : &it->second;
}

}  // namespace platform
