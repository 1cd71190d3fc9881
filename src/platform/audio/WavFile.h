#pragma once
// Mono sound as the mixer plays it, and its file format: RIFF WAVE, 16-bit PCM. Reading takes one or two
// channels (two are averaged into one); writing always writes one.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct SoundData {
    int sampleRate = 0;
    std::vector<float> samples;  // -1 to 1
    double seconds() const { return sampleRate > 0 ? static_cast<double>(samples.size()) / sampleRate : 0; }
};

// The sound in `file`, or none with `error` naming the file and the place of the fault (a chunk or a field).
std::optional<SoundData> ReadWav(const std::filesystem::path& file, std::string& error);
// The same, from the bytes of a file; `name` is what `error` calls it.
std::optional<SoundData> ParseWav(std::string_view bytes, const std::string& name, std::string& error);
// Writes `sound`, each sample clamped to -1..1; false with `error` set when the file cannot be written.
bool WriteWav(const std::filesystem::path& file, const SoundData& sound, std::string& error);

}  // namespace platform
