#pragma once
// The few sound shapes the game's effects and music are built of: tones that glide in pitch, filtered noise,
// each under an envelope that rises at once and dies away to exactly zero, mixed into a buffer at a time.

#include <cstdint>
#include <vector>

namespace sounds {

inline constexpr int Rate = 44100;

enum class Wave { Sine, Triangle, Square };

struct Envelope {
    float attack = 0.004f;  // seconds to full level
    float decay = 8;        // exponential fall a second after the attack
    float release = 0.01f;  // the last seconds fall linearly to zero
};

class Buffer {
public:
    explicit Buffer(float seconds);

    // A tone from `start` seconds, `seconds` long, gliding from `fromHz` to `toHz`.
    void Tone(float start, float seconds, float fromHz, float toHz, Wave wave, float level, Envelope envelope = {});
    // Noise from `start`, through a low-pass filter at about `cutoffHz`.
    void Noise(float start, float seconds, float cutoffHz, float level, Envelope envelope = {});

    const std::vector<float>& samples() const { return samples_; }

private:
    std::vector<float> samples_;
    uint32_t noiseState_ = 0x9e3779b9u;  // the same noise every build
};

}  // namespace sounds
