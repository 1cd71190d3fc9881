#pragma once
// The mixer: up to Voices sounds at once, summed into one mono stream at SampleRate. The game's thread sends
// commands, the audio thread renders; the two meet only in a fixed ring of commands, so neither ever waits
// for the other. Every start, end, stop and pause is ramped, so nothing clicks, and a limiter holds the sum
// below full scale however many sounds play.

#include "platform/audio/WavFile.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace platform {

struct MixerCommand {
    enum class Kind : uint8_t { Play, StartMusic, StopMusic, Pause, Resume };
    Kind kind = Kind::Play;
    const SoundData* sound = nullptr;  // Play and StartMusic: must outlive the mixer
    float gain = 1;
};

class Mixer {
public:
    static constexpr int SampleRate = 44100;
    static constexpr int Voices = 32;
    static constexpr float Ceiling = 0.9f;  // the limiter's peak

    // From the game's thread. False when the ring is full: the command is dropped, never waited for.
    bool Send(const MixerCommand& command);

    // From the audio thread: the next `frames` samples of the mix.
    void Render(float* out, size_t frames);

    // The number of sounds sounding after the last render, the music included (for tests).
    int sounding() const { return sounding_.load(std::memory_order_relaxed); }

private:
    struct Voice {
        const SoundData* sound = nullptr;  // null: free
        size_t at = 0;
        float gain = 1;
        float level = 0;   // the ramped level, 0 to 1
        float target = 1;  // where the level ramps to; a voice whose level reaches 0 going down is freed
        float step = 0;    // level change a sample
        bool loop = false;
    };

    void Apply(const MixerCommand& command);
    Voice* FreeVoice();
    float Next(Voice& voice);

    static constexpr size_t QueueSize = 256;
    std::array<MixerCommand, QueueSize> queue_{};
    std::atomic<size_t> head_{0};  // next command to read, audio thread
    std::atomic<size_t> tail_{0};  // next slot to write, game thread

    std::array<Voice, Voices> voices_{};
    Voice* music_ = nullptr;
    float master_ = 1;  // ramps to 0 on pause
    float masterTarget_ = 1;
    float limiter_ = 1;
    std::atomic<int> sounding_{0};
};

}  // namespace platform
