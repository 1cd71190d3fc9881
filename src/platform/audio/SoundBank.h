#pragma once
// The game's sounds, every "NAME.wav" of one folder loaded at start-up, so that playing one never touches a
// file. A file that does not read, or is not at the mixer's rate, is left out with a warning naming it.

#include "platform/audio/WavFile.h"

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace platform {

class SoundBank {
public:
    explicit SoundBank(const std::filesystem::path& folder);

    // The sound named `name`, or null.
    const SoundData* Find(std::string_view name) const;
    size_t size() const { return sounds_.size(); }

private:
    std::map<std::string, SoundData, std::less<>> sounds_;
};

}  // namespace platform
