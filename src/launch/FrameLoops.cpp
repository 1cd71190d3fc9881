/*
 * Runs the engine frame by frame in one of three settings: without a display, offscreen for one
 * picture, or in a window. All three count finished frames in the caller's `frames` and turn
 * `interrupted` into a quit request, so an interrupted run leaves by the same path as a game that
 * quits. The headless and offscreen loops work out beforehand how many frames lead to the capture,
 * then check that the run got there before writing. The windowed loop also handles events, pausing
 * and pacing.
 */
#include "launch/FrameLoops.h"

#include "platform/app/Pause.h"
#include "platform/app/Screen.h"
#include "platform/input/SdlInput.h"
#include "platform/input/TouchInput.h"
#include "platform/render/Display.h"
#include "platform/render/RenderService.h"
#include "platform/scene/SceneDump.h"
#include "platform/ui/CanvasService.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>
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
    // Offscreen wins over a request for fullscreen.
    settings.fullscreen = options.fullscreen && !offscreen;
    settings.offscreen = offscreen;
    return settings;
}

bool FramesLeft(const platform::Engine& engine, const platform::LaunchOptions& options, uint64_t frame) {
    // `frame` is the number already run, so --frames 3 allows frames 0, 1 and 2, and --frames 0
    // runs none.
    return !engine.quitRequested() && (!options.frames || frame < *options.frames);
}

// How many frames run until the game time reaches --at: at least one, so that the scene has started.
uint64_t FramesToCapture(const platform::LaunchOptions& options) {
    // With frames of 0.25 s, --at 1 gives 4 and --at 1.1 gives 4.4, rounded up to 5; --at 0 gives
    // 1. The small subtraction keeps a quotient that rounding left a hair above a whole number
    // from costing an extra frame.
    return static_cast<uint64_t>(std::max(1.0, std::ceil(options.at / options.frameTime - 1e-6)));
}

// Whether the run got to the frame of --at with the game still going (it may have quit, or --frames may
// have stopped it sooner); says so under `option` when not.
bool ReachedCapture(const platform::Engine& engine, const platform::LaunchOptions& options, uint64_t frames,
                    const char* option) {
    if (frames == FramesToCapture(options) && engine.isPlaying()) return true;
    std::fprintf(stderr, "medevac: %s: the run ended before %.2f s\n", option, options.at);
    return false;
}

// Writes the --dump file; returns the exit status.
int WriteDump(platform::Engine& engine, const platform::LaunchOptions& options) {
    std::string error;
    std::optional<size_t> objects = platform::WriteSceneDump(engine, options.dumpPath, error);
    if (!objects) {
        std::fprintf(stderr, "medevac: --dump: %s\n", error.c_str());
        return 1;
    }
    std::printf("wrote %s (%zu objects) at %.2f s of game time\n", options.dumpPath.c_str(), *objects,
                engine.time().time);
    return 0;
}

}  // namespace

int RunHeadless(platform::Engine& engine, const platform::LaunchOptions& options, const std::atomic<bool>& interrupted,
                uint64_t& frames, const std::vector<float>& recordedFrames) {
    const bool dumping = !options.dumpPath.empty();
    const uint64_t dumpFrames = FramesToCapture(options);
    // The test stands before the frame, so when dumping the loop leaves with `frames` equal to
    // dumpFrames, as ReachedCapture expects.
    for (frames = 0; FramesLeft(engine, options, frames) && !(dumping && frames == dumpFrames); ++frames) {
        if (interrupted) engine.RequestQuit();
        // With two recorded lengths, frames 0 and 1 use them and frame 2 onwards takes the fixed
        // time.
        engine.RunFrame(frames < recordedFrames.size() ? recordedFrames[frames] : options.frameTime);
    }
    if (!dumping) return 0;
    return ReachedCapture(engine, options, frames, "--dump") ? WriteDump(engine, options) : 1;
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
    const uint64_t shotFrames = FramesToCapture(options);
    for (frames = 0; frames < shotFrames && !engine.quitRequested(); ++frames) {
        if (interrupted) engine.RequestQuit();
        // Has to be set before the frame runs. For a capture after 4 frames, drawing is off for
        // frames 0 to 2 and on for frame 3.
        render.SetDrawing(frames + 1 == shotFrames);
        engine.RunFrame(options.frameTime);
    }
    if (!ReachedCapture(engine, options, frames, "--screenshot")) return 1;
    if (!display->SaveScreenshot(options.screenshotPath, error)) {
        std::fprintf(stderr, "medevac: --screenshot: %s\n", error.c_str());
        return 1;
    }
    std::printf("wrote %s (%d x %d) at %.2f s of game time\n", options.screenshotPath.c_str(),
                display->renderer().frameWidth(), display->renderer().frameHeight(), engine.time().time);
    // The dump comes from the same moment as the picture, as no frame runs between them; a failed
    // picture returns before it.
    return options.dumpPath.empty() ? 0 : WriteDump(engine, options);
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
        // Two sizes are kept in step: the drawable's for rendering and the window's own for
        // placing touches.
        display->MatchDrawableSize();
        input.SetWindowPoints({static_cast<float>(window.width()), static_cast<float>(window.height())});
    };
    tellSize();
    // A paused game hears no new touch: the pointer works the pause panel instead.
    platform::Pause& pause = engine.service<platform::Pause>();
    platform::CanvasService& canvases = engine.service<platform::CanvasService>();
    auto menu = [&](int64_t pointer, platform::Vector2 at, bool down) {
        if (down)
            canvases.PointerDown(pointer, at);
        else
            canvases.PointerUp(pointer, at);
    };
    // The pause state is looked up for each event, so input changes over as soon as the game
    // pauses or resumes.
    window.SetEventListener([&](const SDL_Event& event) {
        if (pause.paused())
            input.HandleEventWhilePaused(event, menu);
        else
            input.HandleEvent(event);
    });

    using Clock = std::chrono::steady_clock;
    Clock::time_point last = Clock::now();
    // No increment here: `frames` goes up after a frame has run, and turns spent paused do not
    // count.
    for (frames = 0; FramesLeft(engine, options, frames);) {
        if (interrupted) engine.RequestQuit();
        platform::WindowEvents events = window.PollEvents();
        if (events.quit) engine.RequestQuit();
        if (events.resized) tellSize();
        if (events.togglePause) pause.Toggle();
        // Comes after the toggle, so a game resumed in the same poll that loses focus is paused
        // again.
        if (events.focusLost) pause.Enter(platform::PauseReason::Focus);
        // A quit request skips the wait and goes on to the end of the loop, even when paused.
        if (pause.paused() && !engine.quitRequested()) {
            display->Redraw();
            window.WaitForEvent(100);
            // Restarts the clock, or the first frame after a ten-second pause would be ten seconds
            // long.
            last = Clock::now();
            continue;
        }
        Clock::time_point start = Clock::now();
        // Measured from the start of one frame to the start of the next, so it includes presenting
        // and sleeping.
        float frameSeconds = std::chrono::duration<float>(start - last).count();
        engine.RunFrame(options.fixedFrameTime ? options.frameTime : frameSeconds);
        last = start;
        ++frames;
        if (engine.quitRequested()) break;
        display->Present();
        int rate = engine.targetFrameRate() > 0 ? engine.targetFrameRate() : DefaultFrameRate;
        // Counted from the frame's start: at 60 a frame that took 5 ms sleeps about 11.7 ms, and
        // one that overran does not sleep.
        std::this_thread::sleep_until(start + std::chrono::duration_cast<Clock::duration>(
                                                  std::chrono::duration<double>(1.0 / rate)));
    }
    // The listener refers to locals of this function, so it must be gone before they are.
    window.SetEventListener(nullptr);
    return 0;
}

}  // namespace launch
