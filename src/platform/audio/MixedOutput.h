#pragma once
// An output that mixes the sounds of a sound folder: what the sound card and the recording share. The
// subclass runs the mixer: from the audio thread, or in step with the game.

#include "platform/audio/AudioOutput.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/SoundBank.h"

#include <set>
#include <string>

namespace platform {

class MixedOutput : public AudioOutput {
public:
    static constexpr float MusicGain = 0.4f;  // under the effects

    explicit MixedOutput(const std::filesystem::path& soundFolder) : bank_(soundFolder) {}

    void Play(std::string_view sound) override;
    void StartMusic(std::string_view music) override;
    void StopMusic() override { mixer_.Send({MixerCommand::Kind::StopMusic}); }
    void Pause() override { mixer_.Send({MixerCommand::Kind::Pause}); }
    void Resume() override { mixer_.Send({MixerCommand::Kind::Resume}); }

    const SoundBank& bank() const { return bank_; }

protected:
    Mixer& mixer() { return mixer_; }

private:
    // The sound, or null after a warning the first time a name is missing.
    const SoundData* Find(std::string_view name);

    SoundBank bank_;
    Mixer mixer_;
    std::set<std::string, std::less<>> missing_;
};

}  // namespace platform
