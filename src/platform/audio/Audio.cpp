/*
 * Keeps the state of sound and music apart from the output, so both survive having no output or
 * changing it. music_ is the loop asked for and musicSounding_ whether it was started.
 */
#include "platform/audio/Audio.h"

#include "platform/app/Trace.h"

namespace platform {

void Audio::SetOutput(std::unique_ptr<AudioOutput> output) {
    output_ = std::move(output);
    if (!output_) return;
    // Pausing comes first, so that music handed over during a pause reaches an output already
    // paused.
    if (paused_) output_->Pause();
    if (musicSounding_) output_->StartMusic(music_);
}

void Audio::PlaySound(std::string_view name) {
    if (!soundsOn_ || paused_) return;
    Trace::Event("sound", {{"name", std::string(name)}});
    if (output_) output_->Play(name);
}

void Audio::PlayMusic(std::string_view name) {
    if (musicSounding_ && music_ == name) return;
    music_ = name;
    musicSounding_ = false;
    if (musicOn_) StartMusicNow();
}

void Audio::StopMusic() {
    if (musicSounding_ && output_) output_->StopMusic();
    music_.clear();
    musicSounding_ = false;
}

void Audio::SetMusicOn(bool on) {
    if (on == musicOn_) return;
    musicOn_ = on;
    if (!on && musicSounding_) {
        if (output_) output_->StopMusic();
        // music_ is kept, unlike in StopMusic, so that switching music on can start it again.
        musicSounding_ = false;
    } else if (on && !music_.empty()) {
        StartMusicNow();
    }
}

void Audio::StartMusicNow() {
    Trace::Event("sound", {{"name", music_}});
    if (output_) output_->StartMusic(music_);
    musicSounding_ = true;
}

void Audio::Pause() {
    if (paused_) return;
    paused_ = true;
    if (output_) output_->Pause();
}

void Audio::Resume() {
    if (!paused_) return;
    paused_ = false;
    if (output_) output_->Resume();
}

}  // namespace platform
