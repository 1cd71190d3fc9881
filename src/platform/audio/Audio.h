#pragma once
// The engine's sound: effects played by name, one music loop, the player's sound and music switches, and a
// pause of everything. Every sound played is traced as a "sound" event with its name, whatever the output;
// a headless run has no output and plays nothing. A sound asked for while sounds are off or the mix is
// paused is not played and not traced.

#include "platform/app/Engine.h"
#include "platform/audio/AudioOutput.h"

#include <memory>
#include <string>
#include <string_view>

namespace platform {

class Audio final : public EngineService {
public:
    explicit Audio(Engine&) {}

    // The audio of the running engine.
    static Audio& Current() { return Engine::Current().service<Audio>(); }

    // Where the sounds go from now on; none: nowhere. The music playing goes on in the new output.
    void SetOutput(std::unique_ptr<AudioOutput> output);
    AudioOutput* output() { return output_.get(); }

    void PlaySound(std::string_view name);
    // Loops `name` from now on, while music is on; asking again for the music playing changes nothing.
    void PlayMusic(std::string_view name);
    void StopMusic();

    // Applied at once: sounds off silences the effects to come, music off fades the loop out, music on
    // brings the loop asked for back.
    void SetSoundsOn(bool on) { soundsOn_ = on; }
    void SetMusicOn(bool on);
    bool soundsOn() const { return soundsOn_; }
    bool musicOn() const { return musicOn_; }

    // Everything fades out and waits where it is until Resume.
    void Pause();
    void Resume();
    bool paused() const { return paused_; }

private:
    void StartMusicNow();

    std::unique_ptr<AudioOutput> output_;
    std::string music_;         // the loop asked for; empty: none
    bool musicSounding_ = false;  // the loop asked for is playing
    bool soundsOn_ = true;
    bool musicOn_ = true;
    bool paused_ = false;
};

}  // namespace platform
