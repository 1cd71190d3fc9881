// make-sounds FOLDER: synthesises the game's sound effects and its music loop and writes them as
// FOLDER/Sounds/NAME.wav (mono, 16-bit, 44.1 kHz). Nothing is recorded or downloaded: every sound is made of
// tones and noise here, the same on every build.

#include "Synth.h"
#include "platform/audio/WavFile.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using sounds::Buffer;
using sounds::Envelope;
using sounds::Wave;

// Equal-tempered pitch: semitones from A4.
float Note(int semitones) { return 440.0f * std::pow(2.0f, static_cast<float>(semitones) / 12.0f); }

Buffer Pickup() {  // a soldier lifted: a quick rising pair of notes
    Buffer b(0.22f);
    b.Tone(0, 0.1f, Note(3), Note(5), Wave::Triangle, 0.5f, {0.003f, 12, 0.02f});
    b.Tone(0.07f, 0.15f, Note(10), Note(12), Wave::Triangle, 0.5f, {0.003f, 14, 0.03f});
    return b;
}

Buffer Knock() {  // soldiers knocked off: a falling whoosh
    Buffer b(0.4f);
    b.Noise(0, 0.4f, 1800, 0.6f, {0.02f, 6, 0.05f});
    b.Tone(0, 0.35f, Note(-2), Note(-14), Wave::Triangle, 0.35f, {0.01f, 5, 0.05f});
    return b;
}

Buffer Hit() {  // running into something: a dull thud
    Buffer b(0.3f);
    b.Tone(0, 0.3f, 140, 55, Wave::Sine, 0.8f, {0.002f, 14, 0.04f});
    b.Noise(0, 0.08f, 3000, 0.5f, {0.001f, 40, 0.02f});
    return b;
}

Buffer Jump() {  // a ramp: a springy upward sweep
    Buffer b(0.35f);
    b.Tone(0, 0.35f, Note(-12), Note(7), Wave::Square, 0.3f, {0.005f, 5, 0.06f});
    return b;
}

Buffer BombLand() {  // a bomb lands: a thump and a hiss of its fuse
    Buffer b(0.5f);
    b.Tone(0, 0.18f, 220, 90, Wave::Sine, 0.6f, {0.002f, 20, 0.03f});
    b.Noise(0.05f, 0.45f, 7000, 0.15f, {0.05f, 3, 0.1f});
    return b;
}

Buffer Blast() {  // the explosion: a crack, then a long low rumble
    Buffer b(1.4f);
    b.Noise(0, 0.15f, 6000, 0.7f, {0.001f, 18, 0.03f});
    b.Noise(0, 1.4f, 500, 1.0f, {0.005f, 2.5f, 0.3f});
    b.Tone(0, 1.2f, 70, 35, Wave::Sine, 0.5f, {0.005f, 3, 0.3f});
    return b;
}

Buffer Bed() {  // soldiers laid on a bed: a soft two-note chime
    Buffer b(0.45f);
    b.Tone(0, 0.45f, Note(3), Note(3), Wave::Sine, 0.4f, {0.004f, 7, 0.05f});
    b.Tone(0.06f, 0.39f, Note(7), Note(7), Wave::Sine, 0.35f, {0.004f, 7, 0.05f});
    return b;
}

Buffer Coin() {  // a coin arrives at the counter: a bright ping
    Buffer b(0.16f);
    b.Tone(0, 0.16f, Note(19), Note(19), Wave::Sine, 0.25f, {0.002f, 22, 0.03f});
    b.Tone(0, 0.16f, Note(31), Note(31), Wave::Sine, 0.1f, {0.002f, 30, 0.03f});
    return b;
}

Buffer Won() {  // the won screen: a rising major arpeggio
    Buffer b(1.1f);
    const int notes[] = {3, 7, 10, 15};
    for (int i = 0; i < 4; ++i)
        b.Tone(0.12f * static_cast<float>(i), i == 3 ? 0.74f : 0.3f, Note(notes[i]), Note(notes[i]), Wave::Triangle, 0.45f,
               {0.005f, i == 3 ? 3.0f : 6.0f, 0.06f});
    return b;
}

Buffer Lost() {  // the lost screen: three falling notes
    Buffer b(1.0f);
    const int notes[] = {7, 3, -2};
    for (int i = 0; i < 3; ++i)
        b.Tone(0.2f * static_cast<float>(i), i == 2 ? 0.6f : 0.28f, Note(notes[i]), Note(notes[i] - (i == 2 ? 1 : 0)),
               Wave::Triangle, 0.45f, {0.01f, 4, 0.08f});
    return b;
}

Buffer ButtonPress() {  // a button: a short soft click
    Buffer b(0.07f);
    b.Tone(0, 0.07f, Note(12), Note(7), Wave::Sine, 0.5f, {0.001f, 45, 0.02f});
    return b;
}

// The level music: four bars at 120 beats a minute. Every note ends inside the loop, so its end meets its
// start without a jump.
Buffer Music() {
    constexpr float Beat = 0.5f;
    Buffer b(16 * Beat);
    const int bass[] = {-21, -21, -14, -14, -19, -19, -16, -16, -24, -24, -17, -17, -14, -14, -19, -16};
    const int chords[][3] = {{3, 7, 10}, {5, 8, 12}, {0, 3, 7}, {2, 5, 10}};
    for (int beat = 0; beat < 16; ++beat) {
        float at = Beat * static_cast<float>(beat);
        b.Tone(at, Beat * 0.9f, Note(bass[beat]), Note(bass[beat]), Wave::Triangle, 0.45f, {0.005f, 3, 0.04f});
        b.Noise(at + Beat / 2, 0.06f, 9000, 0.12f, {0.001f, 40, 0.02f});  // the off-beat tick
        if (beat % 4 == 0)
            for (int note : chords[beat / 4])
                b.Tone(at, 4 * Beat * 0.95f, Note(note), Note(note), Wave::Sine, 0.12f, {0.05f, 0.8f, 0.2f});
        if (beat % 2 == 1)  // a little melody on the second half of every other beat
            b.Tone(at + Beat / 2, Beat * 0.45f, Note(chords[beat / 4][beat % 3] + 12), Note(chords[beat / 4][beat % 3] + 12),
                   Wave::Sine, 0.15f, {0.005f, 6, 0.03f});
    }
    return b;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-sounds FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / "Sounds";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::vector<std::pair<const char*, std::function<Buffer()>>> made = {
        {"pickup", Pickup}, {"knock", Knock}, {"hit", Hit},   {"jump", Jump},     {"bomb_land", BombLand},
        {"blast", Blast},   {"bed", Bed},     {"coin", Coin}, {"won", Won},       {"lost", Lost},
        {"button", ButtonPress}, {"music", Music},
    };
    for (const auto& [name, make] : made) {
        platform::SoundData sound{sounds::Rate, make().samples()};
        std::string error;
        if (!platform::WriteWav(folder / (std::string(name) + ".wav"), sound, error)) {
            std::fprintf(stderr, "make-sounds: %s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}
