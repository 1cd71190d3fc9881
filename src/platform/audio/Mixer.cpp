#include "platform/audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

constexpr float EdgeSeconds = 0.003f;   // the ramp at a sound's start and end and at a stop
constexpr float PauseSeconds = 0.01f;   // the ramp of the whole mix at a pause and a resume
constexpr float MusicSeconds = 0.25f;   // the music fades in and out over this
constexpr float ReleaseSeconds = 0.1f;  // the limiter lets go this slowly

constexpr float PerSample(float seconds) { return 1.0f / (seconds * static_cast<float>(Mixer::SampleRate)); }

}  // namespace

bool Mixer::Send(const MixerCommand& command) {
    size_t tail = tail_.load(std::memory_order_relaxed);
    if (tail - head_.load(std::memory_order_acquire) == QueueSize) return false;
    queue_[tail % QueueSize] = command;
    tail_.store(tail + 1, std::memory_order_release);
    return true;
}

Mixer::Voice* Mixer::FreeVoice() {
    for (Voice& voice : voices_)
        if (!voice.sound) return &voice;
    return nullptr;
}

void Mixer::Apply(const MixerCommand& command) {
    using Kind = MixerCommand::Kind;
    switch (command.kind) {
    case Kind::Play:
        if (Voice* voice = FreeVoice(); voice && command.sound)
            *voice = Voice{command.sound, 0, command.gain, 0, 1, PerSample(EdgeSeconds), false};
        break;
    case Kind::StartMusic:
        if (music_ && music_->sound == command.sound) break;  // the same music again plays on
        if (music_) music_->target = 0;  // the old one fades out on its own
        music_ = FreeVoice();
        if (music_ && command.sound)
            *music_ = Voice{command.sound, 0, command.gain, 0, 1, PerSample(MusicSeconds), true};
        else
            music_ = nullptr;
        break;
    case Kind::StopMusic:
        if (music_) music_->target = 0;
        music_ = nullptr;
        break;
    case Kind::Pause:
        masterTarget_ = 0;
        break;
    case Kind::Resume:
        masterTarget_ = 1;
        break;
    }
}

float Mixer::Next(Voice& voice) {
    const std::vector<float>& samples = voice.sound->samples;
    if (voice.at >= samples.size()) {
        if (!voice.loop || samples.empty()) {
            voice.sound = nullptr;
            return 0;
        }
        voice.at = 0;
    }
    if (voice.level < voice.target) voice.level = std::min(voice.target, voice.level + voice.step);
    else if (voice.level > voice.target) voice.level = std::max(voice.target, voice.level - voice.step);
    float edge = 1;
    if (!voice.loop) {
        // The last few milliseconds fade out, so a sound that does not end at zero does not click.
        const float left = static_cast<float>(samples.size() - voice.at);
        edge = std::min(1.0f, left * PerSample(EdgeSeconds));
    }
    float sample = samples[voice.at++] * voice.gain * voice.level * edge;
    if (voice.target == 0 && voice.level == 0) voice.sound = nullptr;
    return sample;
}

void Mixer::Render(float* out, size_t frames) {
    for (size_t head = head_.load(std::memory_order_relaxed); head != tail_.load(std::memory_order_acquire);) {
        Apply(queue_[head % QueueSize]);
        head_.store(++head, std::memory_order_release);
    }
    for (size_t i = 0; i < frames; ++i) {
        if (master_ < masterTarget_) master_ = std::min(masterTarget_, master_ + PerSample(PauseSeconds));
        else if (master_ > masterTarget_) master_ = std::max(masterTarget_, master_ - PerSample(PauseSeconds));
        if (master_ == 0) {
            // Paused: every sound waits where it is.
            out[i] = 0;
            continue;
        }
        float sum = 0;
        for (Voice& voice : voices_)
            if (voice.sound) sum += Next(voice);
        sum *= master_;
        const float peak = std::abs(sum) * limiter_;
        if (peak > Ceiling) limiter_ = Ceiling / std::abs(sum);
        out[i] = sum * limiter_;
        limiter_ = std::min(1.0f, limiter_ + (1 - limiter_) * PerSample(ReleaseSeconds));
    }
    if (music_ && !music_->sound) music_ = nullptr;
    int count = 0;
    for (const Voice& voice : voices_) count += voice.sound != nullptr;
    sounding_.store(count, std::memory_order_relaxed);
}

}  // namespace platform
