// The engine's audio between the game and an output: what is traced, what the switches and the pause let
// through, and what reaches a real recording of sounds written by the test.

#include "platform/audio/Audio.h"
#include "platform/audio/AudioRecorder.h"
#include "platform/audio/SoundBank.h"
#include "platform/app/Log.h"
#include "support/TempFolder.h"
#include "support/TraceFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace platform {
namespace {

using testing::TempFolder;
using testing::TraceFile;

constexpr float Frame = 1.0f / 60;

class AudioTest : public ::testing::Test {
protected:
    // The WAV files are written before the recorder is handed their folder.
    AudioTest() {
        // A beep of 0.1 s and a loop of 0.5 s, both at half scale.
        for (auto [name, seconds] : {std::pair{"beep", 0.1}, {"loop", 0.5}}) {
            // 0.1 s gives 4410 samples and 0.5 s gives 22050, at 44100 a second.
            SoundData sound{Mixer::SampleRate, std::vector<float>(static_cast<size_t>(seconds * Mixer::SampleRate), 0.5f)};
            std::string error;
            // The ASSERT_ macros return from the function they are in, which a constructor does
            // not allow, so a failed write throws instead.
            if (!WriteWav(sounds / (std::string(name) + ".wav"), sound, error)) throw std::runtime_error(error);
        }
        // The audio service takes ownership of the output, so `recorder` is a borrowed pointer,
        // good only while the service keeps that output.
        auto output = std::make_unique<AudioRecorder>(engine, sounds.path());
        recorder = output.get();
        audio.SetOutput(std::move(output));
    }

    // Names come in the order of the trace's "sound" events, repeats included. A name here does
    // not prove that samples were played, so the tests check the recording as well.
    std::vector<std::string> Heard() const {
        std::vector<std::string> names;
        for (const auto& sound : trace.Events("sound")) names.push_back(sound["args"]["name"]);
        return names;
    }
    // The loudest sample of the last `seconds` recorded.
    float PeakOfLast(double seconds) const {
        const std::vector<float>& samples = recorder->samples();
        // A recording shorter than asked for is taken whole, and an empty one gives a peak of 0.
        // Three frames, 0.05 s, are the last 2205 samples.
        size_t from = samples.size() - std::min(samples.size(), static_cast<size_t>(seconds * Mixer::SampleRate));
        float peak = 0;
        for (size_t i = from; i < samples.size(); ++i) peak = std::max(peak, std::abs(samples[i]));
        return peak;
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) engine.RunFrame(Frame);
    }

    // Members are built in this order and destroyed in reverse: the folder and the trace exist
    // before the engine and outlive it, and `audio` can be bound only once the engine is there.
    TempFolder sounds;
    TraceFile trace;
    Engine engine;
    Audio& audio = engine.service<Audio>();
    AudioRecorder* recorder = nullptr;
};

TEST_F(AudioTest, EverySoundPlayedIsTracedAndHeard) {
    audio.PlaySound("beep");
    Frames(3);
    EXPECT_EQ(Heard(), std::vector<std::string>{"beep"});
    EXPECT_GT(PeakOfLast(3 * Frame), 0.45f);
    // Thirteen frames end at about 0.217 s, so the last two begin at about 0.183 s, well after the
    // 0.1 s beep.
    Frames(10);
    EXPECT_EQ(PeakOfLast(2 * Frame), 0.0f) << "the beep is over";
}

TEST_F(AudioTest, SoundsOffOrAPauseLetNoSoundThroughAndTraceNone) {
    audio.SetSoundsOn(false);
    audio.PlaySound("beep");
    // Sounds are switched on again before the pause, so each of the two beeps is held back by one
    // cause alone.
    audio.SetSoundsOn(true);
    audio.Pause();
    audio.PlaySound("beep");
    Frames(10);
    EXPECT_TRUE(Heard().empty());
    EXPECT_EQ(PeakOfLast(10 * Frame), 0.0f);
    audio.Resume();
    audio.PlaySound("beep");
    Frames(3);
    // One name only: the two beeps refused earlier were dropped, not kept for the resume.
    EXPECT_EQ(Heard(), std::vector<std::string>{"beep"});
}

TEST_F(AudioTest, TheMusicStartsOnceAndTheMusicSwitchStopsAndBringsItBack) {
    audio.PlayMusic("loop");
    audio.PlayMusic("loop");
    // One second takes the 0.5 s loop round twice, and going round adds no event to the trace.
    Frames(60);
    EXPECT_EQ(Heard(), std::vector<std::string>{"loop"}) << "asked for twice, started once";
    EXPECT_GT(PeakOfLast(0.5), 0.15f);
    audio.SetMusicOn(false);
    // The switch fades the music rather than cutting it, so only the last 0.1 s of these 0.5 s has
    // to be silent.
    Frames(30);
    EXPECT_EQ(PeakOfLast(0.1), 0.0f) << "faded out";
    audio.SetMusicOn(true);
    Frames(60);
    // Switching the music on starts the remembered loop again without a new PlayMusic, and that
    // start is traced like the first.
    EXPECT_EQ(Heard(), (std::vector<std::string>{"loop", "loop"}));
    EXPECT_GT(PeakOfLast(0.5), 0.15f);
    // Unlike the switch, StopMusic also forgets which music was asked for, so turning the switch
    // off and on afterwards finds nothing to start.
    audio.StopMusic();
    audio.SetMusicOn(false);
    audio.SetMusicOn(true);
    Frames(30);
    EXPECT_EQ(Heard().size(), 2u) << "no music asked for, none brought back";
    EXPECT_EQ(PeakOfLast(0.1), 0.0f);
}

TEST_F(AudioTest, APauseHoldsTheMusicUntilTheResume) {
    audio.PlayMusic("loop");
    Frames(30);
    audio.Pause();
    Frames(60);
    // The first 0.1 s of the paused second is left out, as room for the fade.
    EXPECT_EQ(PeakOfLast(0.9), 0.0f);
    audio.Resume();
    Frames(30);
    EXPECT_GT(PeakOfLast(0.2), 0.15f);
    EXPECT_TRUE(audio.musicOn());
}

TEST_F(AudioTest, AnUnknownSoundIsTracedButWarnsOnceAndPlaysNothing) {
    LogCapture log;
    audio.PlaySound("nothing");
    audio.PlaySound("nothing");
    Frames(3);
    // A missing sound is still traced at each request, unlike one held back by the switch or the
    // pause.
    EXPECT_EQ(Heard(), (std::vector<std::string>{"nothing", "nothing"}));
    EXPECT_EQ(PeakOfLast(3 * Frame), 0.0f);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].text, "audio: no sound named 'nothing'");
}

TEST(SoundBank, ABrokenOrForeignFileIsLeftOutWithAWarningNamingIt) {
    TempFolder sounds;
    sounds.Write("broken.wav", "RIFF");
    std::string error;
    // The writer accepts any of these rates; it is the bank that insists on the mixer's own, so
    // this file is well formed and still left out.
    ASSERT_TRUE(WriteWav(sounds / "slow.wav", SoundData{22050, {0.1f, 0.2f}}, error));
    ASSERT_TRUE(WriteWav(sounds / "good.wav", SoundData{Mixer::SampleRate, {0.1f, 0.2f}}, error));
    sounds.Write("notes.txt", "not a sound");
    LogCapture log;
    SoundBank bank(sounds.path());
    EXPECT_EQ(bank.size(), 1u);
    EXPECT_NE(bank.Find("good"), nullptr);
    std::vector<std::string> warnings;
    for (const LogLine& line : log.lines()) warnings.push_back(line.text);
    // The order in which a folder lists its files is not fixed, so the warnings are sorted before
    // they are compared. The text file must add none.
    std::sort(warnings.begin(), warnings.end());
    EXPECT_EQ(warnings, (std::vector<std::string>{
                            "audio: " + testing::Quoted(sounds / "broken.wav") + ": header: not a RIFF WAVE file; that sound is left out",
                            "audio: " + testing::Quoted(sounds / "slow.wav") + ": 22050 samples a second, not 44100; that sound is left out"}));
}

}  // namespace
}  // namespace platform
