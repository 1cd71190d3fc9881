/*
 * Synthesises sound by adding tones and low-passed noise into one sample buffer, so calls may
 * overlap in time. Each sample is level times envelope times waveform or filtered noise, and
 * whatever runs past the buffer's end is dropped. Noise calls share noiseState_, so their order
 * changes the noise they make.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>

namespace sounds {

namespace {

constexpr float Pi = 3.14159265f;

float Level(const Envelope& e, float t, float seconds) {
    float rise = e.attack > 0 ? std::min(1.0f, t / e.attack) : 1.0f;
    float fall = std::exp(-e.decay * std::max(0.0f, t - e.attack));
    float end = e.release > 0 ? std::clamp((seconds - t) / e.release, 0.0f, 1.0f) : 1.0f;
    return rise * fall * end;
}

float Shape(Wave wave, float phase) {  // phase 0..1
    switch (wave) {
    case Wave::Sine: return std::sin(2 * Pi * phase);
    case Wave::Triangle: return 4 * std::abs(phase - 0.5f) - 1;
    case Wave::Square: return std::tanh(3 * std::sin(2 * Pi * phase));  // softened, so it does not buzz
    }
    return 0;
}

}  // namespace

Buffer::Buffer(float seconds) : samples_(static_cast<size_t>(seconds * Rate)) {}

void Buffer::Tone(float start, float seconds, float fromHz, float toHz, Wave wave, float level, Envelope envelope) {
    const auto first = static_cast<size_t>(start * Rate);
    const auto count = static_cast<size_t>(seconds * Rate);
    float phase = 0;
    for (size_t i = 0; i < count && first + i < samples_.size(); ++i) {
        float t = static_cast<float>(i) / Rate;
        // The pitch moves by equal ratios, not equal steps: from 400 to 100 Hz it passes 200 Hz at
        // half time. Both frequencies must be above zero.
        float hz = fromHz * std::pow(toHz / fromHz, t / seconds);
        samples_[first + i] += level * Level(envelope, t, seconds) * Shape(wave, phase);
        // Adding up the phase keeps the wave continuous while hz changes; the wrap keeps it in the
        // 0..1 that Shape expects.
        phase += hz / Rate;
        phase -= std::floor(phase);
    }
}

void Buffer::Noise(float start, float seconds, float cutoffHz, float level, Envelope envelope) {
    const auto first = static_cast<size_t>(start * Rate);
    const auto count = static_cast<size_t>(seconds * Rate);
    const float smoothing = 1 - std::exp(-2 * Pi * cutoffHz / Rate);
    float filtered = 0;
    for (size_t i = 0; i < count && first + i < samples_.size(); ++i) {
        noiseState_ = noiseState_ * 1664525u + 1013904223u;
        // The top 24 bits fit a float exactly and map to -1 up to just below 1.
        float white = static_cast<float>(noiseState_ >> 8) / static_cast<float>(1u << 24) * 2 - 1;
        filtered += smoothing * (white - filtered);
        float t = static_cast<float>(i) / Rate;
        samples_[first + i] += level * Level(envelope, t, seconds) * filtered;
    }
}

}  // namespace sounds
