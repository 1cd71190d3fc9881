#pragma once
// The sound card through SDL's audio: SDL's own thread pulls the mix in small blocks, so the game's frames
// never wait for it.

#include "platform/audio/MixedOutput.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform {

class SdlAudioDevice final : public MixedOutput {
public:
    // The default device playing the sounds of `soundFolder`, or none with `error` saying why.
    static std::unique_ptr<SdlAudioDevice> Open(const std::filesystem::path& soundFolder, std::string& error);
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

private:
    explicit SdlAudioDevice(const std::filesystem::path& soundFolder) : MixedOutput(soundFolder) {}
    static void Pull(void* self, uint8_t* stream, int bytes);

    uint32_t device_ = 0;
};

}  // namespace platform
