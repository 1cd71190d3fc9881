#pragma once
// Where the audio service's sounds go: a sound card, a recording, or nowhere. Sounds are named as the files
// of the sound folder are, without ".wav".

#include <string_view>

namespace platform {

class AudioOutput {
public:
    virtual ~AudioOutput() = default;

    virtual void Play(std::string_view sound) = 0;
    // Loops `music` until StopMusic, fading it in; the music that played before fades out.
    virtual void StartMusic(std::string_view music) = 0;
    virtual void StopMusic() = 0;
    // Every sound, the music too, fades out and waits where it is until Resume.
    virtual void Pause() = 0;
    virtual void Resume() = 0;
};

}  // namespace platform
