// WAV files: what is written reads back, and a broken file is refused with its name and the place of the
// fault, never a crash.

#include "platform/audio/WavFile.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace platform {
namespace {

using testing::TempFolder;

TEST(WavFile, WhatIsWrittenReadsBackToTheNearestStep) {
    TempFolder dir;
    // The last sample is out of range on purpose; the loop below stops before it, and it is
    // checked on its own.
    SoundData sound{44100, {0, 0.5f, -0.5f, 1, -1, 0.25f, 2.0f}};
    std::string error;
    ASSERT_TRUE(WriteWav(dir / "out.wav", sound, error)) << error;
    std::optional<SoundData> read = ReadWav(dir / "out.wav", error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->sampleRate, 44100);
    ASSERT_EQ(read->samples.size(), sound.samples.size());
    for (size_t i = 0; i < 6; ++i) EXPECT_NEAR(read->samples[i], sound.samples[i], 1.0f / 32767);
    EXPECT_FLOAT_EQ(read->samples[6], 1.0f) << "beyond full scale is clamped";
}

// Low byte first, as WAV stores numbers: 44100 is 0xAC44 and becomes the bytes 44 AC. The braces
// build a string of exactly two characters, so zero bytes are kept.
std::string Le16(uint16_t v) { return {static_cast<char>(v & 0xff), static_cast<char>(v >> 8)}; }
std::string Le32(uint32_t v) { return Le16(static_cast<uint16_t>(v & 0xffff)) + Le16(static_cast<uint16_t>(v >> 16)); }

// A whole format chunk of 24 bytes: 8 of header and 16 of body. The byte rate and the frame size
// are derived from the other fields: 2 channels of 16 bits at 22050 give 88200 bytes a second and
// 4 bytes a frame.
std::string Format(uint16_t kind, uint16_t channels, uint32_t rate, uint16_t bits) {
    return "fmt " + Le32(16) + Le16(kind) + Le16(channels) + Le32(rate) + Le32(rate * channels * bits / 8) +
           Le16(static_cast<uint16_t>(channels * bits / 8)) + Le16(bits);
}
std::string Data(const std::string& bytes) { return "data" + Le32(static_cast<uint32_t>(bytes.size())) + bytes; }
// The size counts "WAVE" and the chunks but not the 8 bytes before them. The first chunk therefore
// starts at byte 12, the place most of the errors below name.
std::string Riff(const std::string& chunks) { return "RIFF" + Le32(static_cast<uint32_t>(4 + chunks.size())) + "WAVE" + chunks; }

TEST(WavFile, TwoChannelsAreAveragedAndOtherChunksSkipped) {
    // Two frames, left then right: 16384 and 0 average to 8192, a quarter of full scale, and twice
    // -16384 stays at minus a half.
    std::string stereo = Le16(16384) + Le16(0) + Le16(static_cast<uint16_t>(-16384)) + Le16(static_cast<uint16_t>(-16384));
    std::string error;
    // The LIST chunk has an odd length of 3, so a padding byte follows that its size does not
    // count. A reader that forgot it would look for the next chunk one byte early.
    std::optional<SoundData> read =
        ParseWav(Riff("LIST" + Le32(3) + "abc" + std::string(1, '\0') + Format(1, 2, 22050, 16) + Data(stereo)), "x.wav", error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->sampleRate, 22050);
    ASSERT_EQ(read->samples.size(), 2u);
    EXPECT_NEAR(read->samples[0], 0.25f, 1e-3f);
    EXPECT_NEAR(read->samples[1], -0.5f, 1e-3f);
}

struct Broken {
    std::string bytes;
    std::string fault;  // what the error says, after the file's name
};

TEST(WavFile, ABrokenFileIsRefusedWithItsNameAndThePlace) {
    const std::string samples = Le16(1) + Le16(2);
    // Each entry pins one check, and some pin the order of checks: the 8 zero bytes must be
    // reported as too short, not as a wrong format kind. In the last entry the data chunk starts
    // at 12 + 24 = 36 and claims 1000 bytes where 4 follow.
    const std::vector<Broken> broken = {
        {"", "header: not a RIFF WAVE file"},
        {"RIFF" + Le32(4) + "AVI ", "header: not a RIFF WAVE file"},
        {Riff(Format(3, 1, 44100, 16) + Data(samples)), "chunk 'fmt ' at byte 12: not PCM"},
        {Riff(Format(1, 1, 44100, 8) + Data(samples)), "chunk 'fmt ' at byte 12: not 16 bits a sample"},
        {Riff(Format(1, 3, 44100, 16) + Data(samples)), "chunk 'fmt ' at byte 12: has 3 channels, not 1 or 2"},
        {Riff(Format(1, 1, 0, 16) + Data(samples)), "chunk 'fmt ' at byte 12: has a sample rate of 0"},
        {Riff("fmt " + Le32(8) + std::string(8, '\0')), "chunk 'fmt ' at byte 12: too short for a format"},
        {Riff(Data(samples) + Format(1, 1, 44100, 16)), "chunk 'data' at byte 12: comes before the format"},
        {Riff(Format(1, 1, 44100, 16)), "header: no 'data' chunk"},
        {Riff(""), "header: no 'fmt ' chunk"},
        {Riff(Format(1, 1, 44100, 16) + "data" + Le32(1000) + samples), "chunk 'data' at byte 36: runs past the end of the file"},
    };
    for (const Broken& file : broken) {
        SCOPED_TRACE(file.fault);
        std::string error;
        // The bytes are parsed from memory; the name serves only for the message, and no such file
        // needs to exist.
        EXPECT_FALSE(ParseWav(file.bytes, "Sounds/hit.wav", error));
        EXPECT_EQ(error, "'Sounds/hit.wav': " + file.fault);
    }
}

TEST(WavFile, AMissingFileIsNamed) {
    TempFolder dir;
    std::string error;
    // The folder exists but nothing was written to it, so the failure comes from opening the file,
    // before any parsing.
    EXPECT_FALSE(ReadWav(dir / "none.wav", error));
    EXPECT_EQ(error, testing::Quoted(dir / "none.wav") + ": cannot be read");
}

}  // namespace
}  // namespace platform
