/*
 * Opens SDL's default output as a mono float stream at the mixer's rate and has SDL's audio thread
 * fill each block through Mixer::Render.
 */
#include "platform/audio/SdlAudioDevice.h"

#include <SDL.h>

namespace platform {

namespace {
constexpr Uint16 BlockSamples = 512;  // about 12 ms a block
}  // namespace

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open(const std::filesystem::path& soundFolder, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("SDL audio does not start: ") + SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<SdlAudioDevice> output(new SdlAudioDevice(soundFolder));
    SDL_AudioSpec wanted{};
    wanted.freq = Mixer::SampleRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 1;
    wanted.samples = BlockSamples;
    wanted.callback = &SdlAudioDevice::Pull;
    wanted.userdata = output.get();
    // No changes allowed: SDL converts the mix to whatever the card takes.
    output->device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    // `device_` is still 0 here, so the destructor returns early and the subsystem is quit only
    // once, by this branch.
    if (output->device_ == 0) {
        error = std::string("no audio device: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // SDL opens a device paused, so the callback starts only now, when `device_` is already set.
    SDL_PauseAudioDevice(output->device_, 0);
    return output;
}

SdlAudioDevice::~SdlAudioDevice() {
    if (device_ == 0) return;
    // Closing ends the callbacks, so it has to come before the base class is destroyed: Pull
    // reaches the mixer through it.
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// SDL counts in bytes: with mono floats, 2048 bytes are 512 frames.
void SdlAudioDevice::Pull(void* self, uint8_t* stream, int bytes) {
    auto* output = static_cast<SdlAudioDevice*>(self);
    output->mixer().Render(reinterpret_cast<float*>(stream), static_cast<size_t>(bytes) / sizeof(float));
}

}  // namespace platform
