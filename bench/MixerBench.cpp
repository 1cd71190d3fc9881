// One block of the audio thread, 512 samples (about 12 ms of sound), with every voice sounding: the mixer's
// share of the sound card's deadline.

#include "platform/audio/Mixer.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

void BM_MixerBlock(benchmark::State& state) {
    const int voices = static_cast<int>(state.range(0));
    platform::SoundData tone{platform::Mixer::SampleRate, std::vector<float>(platform::Mixer::SampleRate)};
    for (size_t i = 0; i < tone.samples.size(); ++i) tone.samples[i] = 0.3f * std::sin(0.06f * static_cast<float>(i));
    platform::Mixer mixer;
    mixer.Send({platform::MixerCommand::Kind::StartMusic, &tone, 0.4f});  // the loop keeps one voice sounding
    std::vector<float> block(512);
    for (auto _ : state) {
        // Topped up to the voices asked for as sounds end.
        for (int i = mixer.sounding(); i < voices; ++i) mixer.Send({platform::MixerCommand::Kind::Play, &tone});
        mixer.Render(block.data(), block.size());
        benchmark::DoNotOptimize(block.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(block.size()));
}
BENCHMARK(BM_MixerBlock)->Arg(1)->Arg(8)->Arg(32);

}  // namespace
