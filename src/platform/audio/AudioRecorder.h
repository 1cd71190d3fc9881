#pragma once
// An output that mixes in step with the game instead of a sound card: at the start of every frame it renders
// that frame's length of sound, so a run's recording lines up with its game time (a sound played in a frame
// starts at that frame's time), and Save writes it as a WAV.

#include "platform/app/Engine.h"
#include "platform/audio/MixedOutput.h"

#include <string>
#include <vector>

namespace platform {

class AudioRecorder final : public MixedOutput {
public:
    AudioRecorder(Engine& engine, const std::filesystem::path& soundFolder);
    ~AudioRecorder() override;
    AudioRecorder(const AudioRecorder&) = delete;
    AudioRecorder& operator=(const AudioRecorder&) = delete;

    const std::vector<float>& samples() const { return recorded_.samples; }
    bool Save(const std::filesystem::path& file, std::string& error) const { return WriteWav(file, recorded_, error); }

private:
    void RenderFrame(double seconds);

    Engine& engine_;
    int hook_;
    SoundData recorded_;
    double rendered_ = 0;  // seconds of game frames rendered so far
};

}  // namespace platform
