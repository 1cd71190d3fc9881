#include "platform/device/GamepadRumble.h"

#include "platform/app/Log.h"

#include <SDL.h>

#include <algorithm>
#include <string>

namespace platform {

RumblePulse RumblePulseFor(int64_t strength) {
    constexpr int64_t kFullStrength = 10;
    int64_t steps = std::clamp<int64_t>(strength, 0, kFullStrength);
    if (steps == 0) return {};
    auto intensity = static_cast<uint16_t>(steps * 0xFFFF / kFullStrength);
    return {intensity, intensity, static_cast<uint32_t>(40 + 8 * steps)};
}

// The open controller, if any; owns SDL's controller subsystem while it lives.
struct GamepadRumble::Controllers {
    SDL_GameController* open = nullptr;

    ~Controllers() {
        // The application may have shut SDL down already, which closed the controller with it.
        if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return;
        if (open) SDL_GameControllerClose(open);
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }

    SDL_GameController* Connected() {
        // Looks for controllers plugged in or out since the last pulse, also when nobody pumps SDL's events.
        SDL_GameControllerUpdate();
        if (open && SDL_GameControllerGetAttached(open)) return open;
        if (open) SDL_GameControllerClose(open);
        open = nullptr;
        for (int index = 0; index < SDL_NumJoysticks() && !open; ++index)
            if (SDL_IsGameController(index)) open = SDL_GameControllerOpen(index);
        return open;
    }
};

GamepadRumble::GamepadRumble() = default;
GamepadRumble::~GamepadRumble() = default;

void GamepadRumble::Play(int64_t strength) {
    RumblePulse pulse = RumblePulseFor(strength);
    if (pulse.milliseconds == 0 || !Start()) return;
    if (SDL_GameController* controller = controllers_->Connected())
        SDL_GameControllerRumble(controller, pulse.lowFrequency, pulse.highFrequency, pulse.milliseconds);
}

bool GamepadRumble::Start() {
    if (controllers_) return true;
    if (startFailed_) return false;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        Log::Warning(std::string("rumble: cannot start the game controllers (") + SDL_GetError() +
                     "); haptic pulses do nothing in this run");
        startFailed_ = true;
        return false;
    }
    controllers_ = std::make_unique<Controllers>();
    return true;
}

}  // namespace platform
