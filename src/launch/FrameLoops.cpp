#include "launch/FrameLoops.h"

#include "platform/app/Screen.h"
#include "platform/input/SdlInput.h"
#include "platform/input/TouchInput.h"
#include "platform/render/Display.h"
#include "platform/render/RenderService.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>

namespace launch {

namespace {

// Without a target the game runs at 60, so a driver without vsync does not spin.
constexpr int DefaultFrameRate = 60;

platform::WindowSettings WindowFor(const platform::LaunchOptions& options, bool offscreen) {
    platform::WindowSettings settings;
    settings.width = options.width;
    settings.height = options.height;
    settings.fullscreen = options.fullscreen && !offscreen;
    settings.offscreen = offscreen;
    return settings;
}

bool FramesLeft(const platform::Engine& engine, const platform::LaunchOptions& options, uint64_t frame) {
    return !engine.quitRequested() && (!options.frames || frame < *options.frames);
}

}  // namespace

uint64_t RunHeadless(platform::Engine& engine, const platform::LaunchOptions& options,
                     const std::atomic<bool>& interrupted) {
    uint64_t frame = 0;
    for (; FramesLeft(engine, options, frame); ++frame) {
        if (interrupted) engine.RequestQuit();
        engine.RunFrame(options.frameTime);
    }
    return frame;
}

int RunScreenshot(platform::Engine& engine, const platform::LaunchOptions& options, const std::atomic<bool>& interrupted,
                  uint64_t& frames) {
    std::string error;
    auto display = platform::Display::Open(engine, WindowFor(options, true), error);
    if (!display) {
        std::fprintf(stderr, "medevac: --screenshot: cannot render offscreen: %s\n", error.c_str());
        return 1;
    }
    platform::RenderService& render = engine.service<platform::RenderService>();
    const auto shotFrame =
        static_cast<uint64_t>(std::max(1.0, std::ceil(options.screenshotAt / options.frameTime - 1e-6)));
    for (frames = 0; frames < shotFrame && !engine.quitRequested(); ++frames) {
        if (interrupted) engine.RequestQuit();
        render.SetDrawing(frames + 1 == shotFrame);
        engine.RunFrame(options.frameTime);
    }
    if (frames < shotFrame) {
        std::fprintf(stderr, "medevac: --screenshot: the game quit before %.2f s\n", options.screenshotAt);
        return 1;
    }
    if (!display->SaveScreenshot(options.screenshotPath, error)) {
        std::fprintf(stderr, "medevac: --screenshot: %s\n", error.c_str());
        return 1;
    }
    std::printf("wrote %s (%d x %d) at %.2f s of game time\n", options.screenshotPath.c_str(),
                display->renderer().frameWidth(), display->renderer().frameHeight(), engine.time().time);
    return 0;
}

int RunWindowed(platform::Engine& engine, const platform::LaunchOptions& options, const std::atomic<bool>& interrupted,
                uint64_t& frames) {
    std::string error;
    auto display = platform::Display::Open(engine, WindowFor(options, false), error);
    if (!display) {
        std::fprintf(stderr, "medevac: no window: %s (use --headless to run without one)\n", error.c_str());
        return 1;
    }
    platform::Window& window = display->window();
    platform::SdlInput input(engine.service<platform::TouchInput>(), engine.service<platform::Screen>());
    auto tellSize = [&] {
        display->MatchDrawableSize();
        input.SetWindowPoints({static_cast<float>(window.width()), static_cast<float>(window.height())});
    };
    tellSize();
    window.SetEventListener([&](const SDL_Event& event) { input.HandleEvent(event); });

    using Clock = std::chrono::steady_clock;
    bool pausedByPlayer = false, pausedByFocus = false;
    Clock::time_point last = Clock::now();
    for (frames = 0; FramesLeft(engine, options, frames);) {
        if (interrupted) engine.RequestQuit();
        platform::WindowEvents events = window.PollEvents();
        if (events.quit) engine.RequestQuit();
        if (events.resized) tellSize();
        if (events.togglePause) pausedByPlayer = !pausedByPlayer;
        if (events.focusLost) pausedByFocus = true;
        if (events.focusGained) pausedByFocus = false;
        if ((pausedByPlayer || pausedByFocus) && !engine.quitRequested()) {
            display->Redraw();
            window.WaitForEvent(100);
            last = Clock::now();
            continue;
        }
        Clock::time_point start = Clock::now();
        engine.RunFrame(std::chrono::duration<float>(start - last).count());
        last = start;
        ++frames;
        if (engine.quitRequested()) break;
        display->Present();
        int rate = engine.targetFrameRate() > 0 ? engine.targetFrameRate() : DefaultFrameRate;
        std::this_thread::sleep_until(start + std::chrono::duration_cast<Clock::duration>(
                                                  std::chrono::duration<double>(1.0 / rate)));
    }
    window.SetEventListener(nullptr);
    return 0;
}

}  // namespace launch
