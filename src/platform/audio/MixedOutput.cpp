/*
 * Turns sound names into commands for the mixer, looking each name up in the bank; a missing sound
 * sends nothing.
 */
#include "platform/audio/MixedOutput.h"

#include "platform/app/Log.h"

namespace platform {

const SoundData* MixedOutput::Find(std::string_view name) {
    if (const SoundData* sound = bank_.Find(name)) return sound;
    // emplace reports an insertion only for a new name, which limits the warning to once per name.
    if (missing_.emplace(name).second) Log::Warning("audio: no sound named '" + std::string(name) + "'");
    return nullptr;
}

void MixedOutput::Play(std::string_view sound) {
    if (const SoundData* found = Find(sound)) mixer_.Send({MixerCommand::Kind::Play, found, 1});
}

void MixedOutput::StartMusic(std::string_view music) {
    if (const SoundData* found = Find(music)) mixer_.Send({MixerCommand::Kind::StartMusic, found, MusicGain});
}

}  // namespace platform
