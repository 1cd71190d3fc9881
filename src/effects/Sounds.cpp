/*
 * Forwards sound and music requests to the engine's current audio, fetched anew on each call.
 */
#include "effects/Sounds.h"

#include "platform/audio/Audio.h"

namespace game {

void Sounds::Play(std::string_view name) { platform::Audio::Current().PlaySound(name); }
void Sounds::StartMusic() { platform::Audio::Current().PlayMusic(Music); }
void Sounds::StopMusic() { platform::Audio::Current().StopMusic(); }

}  // namespace game
