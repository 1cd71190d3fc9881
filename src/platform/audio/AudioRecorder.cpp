#include "platform/audio/AudioRecorder.h"

#include <cmath>

namespace platform {

AudioRecorder::AudioRecorder(Engine& engine, const std::filesystem::path& soundFolder)
    : MixedOutput(soundFolder), engine_(engine) {
    recorded_.sampleRate = Mixer::SampleRate;
    // At the start of each frame, before the game plays anything in it: what the frames before played starts
    // at their own time, the time the trace gives it.
    hook_ = engine_.AddStageHook(FrameStage::Input, [this] { RenderFrame(engine_.time().unscaledDeltaTime); });
}

AudioRecorder::~AudioRecorder() { engine_.RemoveStageHook(hook_); }

void AudioRecorder::RenderFrame(double seconds) {
    // Whole samples up to the end of this frame, so that frames of any length add up without drifting.
    rendered_ += seconds;
    const auto upTo = static_cast<size_t>(std::llround(rendered_ * Mixer::SampleRate));
    const size_t from = recorded_.samples.size();
    if (upTo <= from) return;
    recorded_.samples.resize(upTo);
    mixer().Render(recorded_.samples.data() + from, upTo - from);
}

}  // namespace platform
