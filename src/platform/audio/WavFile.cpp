/*
 * Converts between WAV bytes and mono float samples. ReadWav loads a whole file into memory and
 * leaves the decoding to ParseWav, which walks the chunks in order, remembers the format and
 * returns at the first sample data. WriteWav builds the complete file in memory before it opens
 * the target. Numbers are read and written byte by byte in little-endian order, so the result does
 * not depend on the machine's own byte order.
 */
#include "platform/audio/WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>

namespace platform {

namespace {

constexpr uint16_t PcmFormat = 1;
constexpr uint16_t BitsPerSample = 16;
// Scales both ways. Writing clamps first, so the stored values run from -32767 to 32767 and fit an
// int16_t.
constexpr float FullScale = 32767.0f;

// Reads four bytes, lowest first: 44 AC 00 00 in hex gives 0xAC44, or 44100. The step through
// unsigned char keeps a byte of 0x80 or more from being sign-extended over the higher bits.
// Neither this nor Le16 checks bounds; the caller must.
uint32_t Le32(std::string_view bytes, size_t at) {
    auto b = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + i])); };
    return b(0) | b(1) << 8 | b(2) << 16 | b(3) << 24;
}
uint16_t Le16(std::string_view bytes, size_t at) {
    auto b = [&](size_t i) { return static_cast<uint16_t>(static_cast<unsigned char>(bytes[at + i])); };
    return static_cast<uint16_t>(b(0) | b(1) << 8);
}
void Put32(std::vector<char>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
void Put16(std::vector<char>& out, uint16_t v) {
    out.push_back(static_cast<char>(v & 0xff));
    out.push_back(static_cast<char>(v >> 8));
}
void PutTag(std::vector<char>& out, std::string_view tag) { out.insert(out.end(), tag.begin(), tag.end()); }

// "'<file>': <what>", built step by step: GCC 12 misreads "'" + text as an overlapping copy.
std::string Fault(const std::string& file, std::string_view what) {
    std::string text = "'";
    text += file;
    text += "': ";
    text += what;
    return text;
}

struct Format {
    uint16_t channels = 0;
    uint32_t sampleRate = 0;
};

}  // namespace

std::optional<SoundData> ParseWav(std::string_view bytes, const std::string& name, std::string& error) {
    auto fail = [&](const std::string& where, const std::string& what) {
        error = Fault(name, where + ": " + what);
        return std::nullopt;
    };
    // The size field in bytes 4 to 7 is not looked at; the walk below relies on the real length
    // instead.
    if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE")
        return fail("header", "not a RIFF WAVE file");
    // Empty until a 'fmt ' chunk has been accepted, which is how sample data that comes too early
    // is noticed.
    std::optional<Format> format;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        std::string_view id = bytes.substr(at, 4);
        // Held in 64 bits so that the bounds check below cannot wrap around on a size close to 4
        // GiB.
        uint64_t size = Le32(bytes, at + 4);
        std::string where = "chunk '" + std::string(id) + "' at byte " + std::to_string(at);
        if (at + 8 + size > bytes.size()) return fail(where, "runs past the end of the file");
        size_t body = at + 8;
        if (id == "fmt ") {
            // The fields read below end at byte 16 of the body; a longer chunk is accepted and its
            // extra bytes ignored.
            if (size < 16) return fail(where, "too short for a format");
            if (Le16(bytes, body) != PcmFormat) return fail(where, "not PCM");
            uint16_t channels = Le16(bytes, body + 2);
            if (channels != 1 && channels != 2) return fail(where, "has " + std::to_string(channels) + " channels, not 1 or 2");
            if (Le16(bytes, body + 14) != BitsPerSample) return fail(where, "not 16 bits a sample");
            format = Format{channels, Le32(bytes, body + 4)};
            if (format->sampleRate == 0) return fail(where, "has a sample rate of 0");
        } else if (id == "data") {
            if (!format) return fail(where, "comes before the format");
            const size_t frameBytes = 2u * format->channels;
            SoundData sound;
            sound.sampleRate = static_cast<int>(format->sampleRate);
            // The division drops an incomplete last frame: 10 bytes of stereo make 2 frames. An
            // empty chunk gives a sound without samples, not an error.
            sound.samples.resize(size / frameBytes);
            for (size_t i = 0; i < sound.samples.size(); ++i) {
                float sum = 0;
                for (size_t c = 0; c < format->channels; ++c)
                    sum += static_cast<float>(static_cast<int16_t>(Le16(bytes, body + i * frameBytes + 2 * c)));
                // Averaging keeps two loud channels within range: 16384 and 0 average to 8192,
                // which becomes about 0.25.
                sound.samples[i] = sum / static_cast<float>(format->channels) / FullScale;
            }
            return sound;
        }
        // Unknown chunks are skipped here too. A chunk at 12 with 5 bytes has its body at 20, so
        // the next one starts at 26, not 25.
        at = body + size + (size & 1);  // chunks are padded to even sizes
    }
    return fail("header", format ? "no 'data' chunk" : "no 'fmt ' chunk");
}

std::optional<SoundData> ReadWav(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = Fault(file.string(), "cannot be read");
        return std::nullopt;
    }
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return ParseWav(bytes, file.string(), error);
}

bool WriteWav(const std::filesystem::path& file, const SoundData& sound, std::string& error) {
    const auto dataBytes = static_cast<uint32_t>(sound.samples.size() * 2);
    const auto rate = static_cast<uint32_t>(sound.sampleRate);
    std::vector<char> out;
    // The header takes 44 bytes. The RIFF size leaves out its own tag and size field, hence 36:
    // 100 samples make 200 data bytes, a RIFF size of 236 and a file of 244 bytes.
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    Put32(out, 36 + dataBytes);
    PutTag(out, "WAVEfmt ");
    Put32(out, 16);
    Put16(out, PcmFormat);
    Put16(out, 1);
    Put32(out, rate);
    Put32(out, rate * 2);
    Put16(out, 2);
    Put16(out, BitsPerSample);
    PutTag(out, "data");
    Put32(out, dataBytes);
    for (float sample : sound.samples) {
        float clamped = std::clamp(sample, -1.0f, 1.0f);
        // The cast to unsigned keeps the bit pattern: -1 becomes -32767, stored as the bytes 01 80
        // in hex.
        Put16(out, static_cast<uint16_t>(static_cast<int16_t>(std::lround(clamped * FullScale))));
    }
    std::ofstream stream(file, std::ios::binary | std::ios::trunc);
    // The stream buffers, so a full disk may show only at the flush. A file that did not open
    // fails at the write.
    if (!stream.write(out.data(), static_cast<std::streamsize>(out.size())) || !stream.flush()) {
        error = Fault(file.string(), "cannot be written");
        return false;
    }
    return true;
}

}  // namespace platform
