// The mixer on sounds made in the test: many at once stay under full scale, nothing jumps at a start, an
// end, a stop or a pause, a pause holds every sound where it is, and the command ring never waits.

#include "platform/audio/Mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace platform {
namespace {

// The worst case for clicks: a sound that is at full level from its first sample to its last.
SoundData Constant(float level, double seconds) {
    return {Mixer::SampleRate, std::vector<float>(static_cast<size_t>(seconds * Mixer::SampleRate), level)};
}

std::vector<float> Render(Mixer& mixer, double seconds) {
    std::vector<float> out(static_cast<size_t>(seconds * Mixer::SampleRate));
    mixer.Render(out.data(), out.size());
    return out;
}

float LargestStep(const std::vector<float>& samples, float before = 0) {
    float largest = 0;
    for (float sample : samples) {
        largest = std::max(largest, std::abs(sample - before));
        before = sample;
    }
    return largest;
}

float Peak(const std::vector<float>& samples) {
    float peak = 0;
    for (float sample : samples) peak = std::max(peak, std::abs(sample));
    return peak;
}

TEST(Mixer, ManySoundsAtOnceStayUnderTheCeiling) {
    const SoundData loud = Constant(0.8f, 0.5);
    Mixer mixer;
    for (int i = 0; i < Mixer::Voices + 8; ++i) ASSERT_TRUE(mixer.Send({MixerCommand::Kind::Play, &loud}));
    std::vector<float> out = Render(mixer, 0.2);
    EXPECT_EQ(mixer.sounding(), Mixer::Voices) << "the sounds beyond the voices are dropped";
    EXPECT_LE(Peak(out), Mixer::Ceiling + 1e-6f);
    EXPECT_GT(Peak(out), Mixer::Ceiling * 0.99f) << "the sum is held at the ceiling, not silenced";
}

TEST(Mixer, AQuietSoundPassesUnchanged) {
    SoundData ramp{Mixer::SampleRate, std::vector<float>(4410)};
    for (size_t i = 0; i < ramp.samples.size(); ++i) ramp.samples[i] = 0.5f * std::sin(0.05f * static_cast<float>(i));
    Mixer mixer;
    mixer.Send({MixerCommand::Kind::Play, &ramp});
    std::vector<float> out = Render(mixer, 0.1);
    // Past the few milliseconds of the start's ramp and before the end's, sample for sample.
    for (size_t i = 200; i < 4000; ++i) ASSERT_NEAR(out[i], ramp.samples[i], 1e-6f) << "at sample " << i;
}

// A step of at most this much from one sample to the next is no click: full scale over about 3 ms.
constexpr float SmoothStep = 1.0f / 120;

struct Moment {
    std::string name;
    std::function<void(Mixer&, const SoundData&)> before;  // sent before the first half
    std::function<void(Mixer&, const SoundData&)> during;  // sent between the halves
};

TEST(Mixer, NothingJumpsAtAStartAnEndAStopOrAPause) {
    const SoundData sound = Constant(0.8f, 0.3);
    using Kind = MixerCommand::Kind;
    const std::vector<Moment> moments = {
        {"a start and a natural end", [](Mixer& m, const SoundData& s) { m.Send({Kind::Play, &s}); }, nullptr},
        {"a start in the middle of a render", nullptr, [](Mixer& m, const SoundData& s) { m.Send({Kind::Play, &s}); }},
        {"a pause", [](Mixer& m, const SoundData& s) { m.Send({Kind::Play, &s}); },
         [](Mixer& m, const SoundData&) { m.Send({Kind::Pause}); }},
        {"the music started and stopped", [](Mixer& m, const SoundData& s) { m.Send({Kind::StartMusic, &s}); },
         [](Mixer& m, const SoundData&) { m.Send({Kind::StopMusic}); }},
        {"the music looping", [](Mixer& m, const SoundData& s) { m.Send({Kind::StartMusic, &s}); }, nullptr},
    };
    for (const Moment& moment : moments) {
        SCOPED_TRACE(moment.name);
        Mixer mixer;
        if (moment.before) moment.before(mixer, sound);
        std::vector<float> first = Render(mixer, 0.15);
        if (moment.during) moment.during(mixer, sound);
        std::vector<float> second = Render(mixer, 0.45);
        EXPECT_LE(LargestStep(first), SmoothStep);
        EXPECT_LE(LargestStep(second, first.back()), SmoothStep);
        EXPECT_GT(Peak(first) + Peak(second), 0.3f) << "something was heard";
    }
}

TEST(Mixer, APauseHoldsEverySoundWhereItIsUntilTheResume) {
    SoundData ramp{Mixer::SampleRate, std::vector<float>(Mixer::SampleRate)};
    for (size_t i = 0; i < ramp.samples.size(); ++i) ramp.samples[i] = static_cast<float>(i) / Mixer::SampleRate;
    Mixer mixer;
    mixer.Send({MixerCommand::Kind::Play, &ramp});
    Render(mixer, 0.2);
    mixer.Send({MixerCommand::Kind::Pause});
    std::vector<float> fading = Render(mixer, 0.05);
    std::vector<float> paused = Render(mixer, 1.0);
    EXPECT_EQ(Peak(paused), 0.0f) << "silent while paused";
    EXPECT_EQ(mixer.sounding(), 1) << "and the sound is still there";
    mixer.Send({MixerCommand::Kind::Resume});
    std::vector<float> resumed = Render(mixer, 0.1);
    // The ramp goes on from where the pause's short fade left it: about 0.2 s + 10 ms in, not 1.25 s.
    EXPECT_NEAR(resumed.back(), 0.2f + 0.01f + 0.1f, 0.01f);
    EXPECT_LE(LargestStep(resumed), SmoothStep);
}

TEST(Mixer, TheSameMusicAgainKeepsPlayingAndAnotherTakesOverWithoutAGap) {
    const SoundData one = Constant(0.5f, 0.2), other = Constant(0.5f, 0.2);
    using Kind = MixerCommand::Kind;
    Mixer mixer;
    mixer.Send({Kind::StartMusic, &one});
    Render(mixer, 0.5);
    mixer.Send({Kind::StartMusic, &one});
    Render(mixer, 0.01);
    EXPECT_EQ(mixer.sounding(), 1);
    mixer.Send({Kind::StartMusic, &other});
    std::vector<float> change = Render(mixer, 0.1);
    EXPECT_EQ(mixer.sounding(), 2) << "the old loop fades out while the new one fades in";
    EXPECT_GT(*std::min_element(change.begin(), change.end()), 0.2f) << "no gap";
    Render(mixer, 0.5);
    EXPECT_EQ(mixer.sounding(), 1);
}

TEST(Mixer, AFullRingDropsACommandInsteadOfWaiting) {
    const SoundData sound = Constant(0.1f, 0.01);
    Mixer mixer;
    int sent = 0;
    while (mixer.Send({MixerCommand::Kind::Play, &sound}) && sent < 10000) ++sent;
    EXPECT_EQ(sent, 256);
    Render(mixer, 0.001);
    EXPECT_TRUE(mixer.Send({MixerCommand::Kind::Play, &sound})) << "the render emptied the ring";
}

}  // namespace
}  // namespace platform
