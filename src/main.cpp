// medevac: parses the command line, finds the assets and the data folder, starts the engine on the first
// scene and runs frames until the game quits: in a window, headless, or offscreen for a screenshot.

#include "platform/app/CommandLine.h"
#include "platform/app/Engine.h"
#include "platform/app/Log.h"
#include "platform/app/Random.h"
#include "platform/app/Screen.h"
#include "platform/app/Trace.h"
#include "platform/assets/AssetCheck.h"
#include "platform/device/DesktopDevice.h"
#include "platform/input/FingerScript.h"
#include "platform/input/ScriptedFingers.h"
#include "platform/input/SdlInput.h"
#include "platform/input/TouchInput.h"
#include "platform/render/Display.h"
#include "platform/render/RenderService.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

std::atomic<bool> interrupted{false};

void OnInterrupt(int) { interrupted = true; }

uint64_t ClockSeed() {
    return static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

// The asset folder given on the command line, or the one the build puts beside the program.
std::filesystem::path AssetFolder(const platform::LaunchOptions& options) {
    if (!options.assetRoot.empty()) return options.assetRoot;
    std::filesystem::path beside = "assets";
    if (char* base = SDL_GetBasePath()) {
        beside = std::filesystem::path(base) / "assets";
        SDL_free(base);
    }
    return beside;
}

void PrintFaults(const platform::AssetErrors& errors) {
    for (const platform::AssetError& error : errors) std::fprintf(stderr, "%s\n", error.ToString().c_str());
}

int RunAssetCheck(const platform::AssetRoot& root) {
    platform::Log::SetEchoToStandardError(false);
    platform::AssetErrors errors = platform::CheckAssets(root);
    platform::Log::SetEchoToStandardError(true);
    PrintFaults(errors);
    if (errors.empty()) {
        std::printf("assets in %s: no faults\n", root.path().string().c_str());
        return 0;
    }
    std::printf("assets in %s: %zu fault%s\n", root.path().string().c_str(), errors.size(),
                errors.size() == 1 ? "" : "s");
    return 1;
}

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

uint64_t RunHeadless(platform::Engine& engine, const platform::LaunchOptions& options) {
    uint64_t frame = 0;
    for (; FramesLeft(engine, options, frame); ++frame) {
        if (interrupted) engine.RequestQuit();
        engine.RunFrame(options.frameTime);
    }
    return frame;
}

// Runs at the headless frame time without drawing, draws the first frame whose game time reaches the
// screenshot's, and writes it.
int RunScreenshot(platform::Engine& engine, const platform::LaunchOptions& options, uint64_t& frames) {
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

constexpr int DefaultFrameRate = 60;

// Frames at the real frame time, capped at the target frame rate (vsync paces them where the driver gives
// it). Escape or the back key pauses and resumes; losing focus pauses until it comes back.
int RunWindowed(platform::Engine& engine, const platform::LaunchOptions& options, uint64_t& frames) {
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
            display->Present();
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
        // Without a target the game runs at 60, so a driver without vsync does not spin.
        int rate = engine.targetFrameRate() > 0 ? engine.targetFrameRate() : DefaultFrameRate;
        std::this_thread::sleep_until(start + std::chrono::duration_cast<Clock::duration>(
                                                  std::chrono::duration<double>(1.0 / rate)));
    }
    window.SetEventListener(nullptr);
    return 0;
}

int Run(const platform::LaunchOptions& options, const platform::AssetRoot& root, platform::ProjectSettings project) {
    std::optional<platform::FingerScript> script;
    if (!options.inputScript.empty()) {
        std::string error;
        script = platform::LoadFingerScript(options.inputScript, error);
        if (!script) {
            std::fprintf(stderr, "medevac: --input: %s\n", error.c_str());
            return 2;
        }
    }
    platform::DesktopDevice desktop(options.dataDirectory);
    platform::ScopedDevice device(desktop.services());

    platform::EngineSettings settings;
    settings.fixedDeltaTime = project.fixedTimestep;
    settings.project = std::move(project);
    settings.assetRoot = root;
    platform::Engine engine(settings);
    platform::Vector2 screen{static_cast<float>(options.width), static_cast<float>(options.height)};
    engine.service<platform::Screen>().SetSize(screen);
    if (script)
        engine.service<platform::TouchInput>().AddSource(std::make_unique<platform::ScriptedFingers>(std::move(*script)));
    std::string scene = options.scene.empty() ? engine.projectSettings().firstScene : options.scene;
    if (!engine.world().LoadScene(scene)) {
        std::fprintf(stderr, "medevac: the scene '%s' does not load\n", scene.c_str());
        return 1;
    }

    uint64_t frames = 0;
    int status = 0;
    if (options.headless)
        frames = RunHeadless(engine, options);
    else if (!options.screenshotPath.empty())
        status = RunScreenshot(engine, options, frames);
    else
        status = RunWindowed(engine, options, frames);
    const platform::TimeState& time = engine.time();
    std::printf("ran %llu frames, %.2f s of game time, %zu objects\n", static_cast<unsigned long long>(frames),
                time.time, engine.world().objectCount());
    engine.Shutdown();
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    platform::ParsedCommandLine parsed = platform::ParseCommandLine(arguments);
    switch (parsed.outcome) {
    case platform::ParsedCommandLine::Outcome::ShowHelp:
        std::fputs(platform::CommandLineHelp("medevac").c_str(), stdout);
        return 0;
    case platform::ParsedCommandLine::Outcome::Error:
        std::fprintf(stderr, "medevac: %s (see medevac --help)\n", parsed.error.c_str());
        return 2;
    case platform::ParsedCommandLine::Outcome::Run:
        break;
    }
    const platform::LaunchOptions& options = parsed.options;

    std::filesystem::path assets = AssetFolder(options);
    std::error_code ec;
    if (!std::filesystem::is_directory(assets, ec)) {
        std::fprintf(stderr, "medevac: --assets: no asset folder at '%s'\n", assets.string().c_str());
        return 2;
    }
    platform::AssetRoot root(assets);
    if (options.checkAssets) return RunAssetCheck(root);

    platform::AssetErrors faults;
    std::optional<platform::ProjectSettings> project = platform::LoadProjectSettings(root, faults);
    if (!project) {
        PrintFaults(faults);
        return 1;
    }

    if (!options.tracePath.empty()) {
        std::string error;
        if (!platform::Trace::Open(options.tracePath, error)) {
            std::fprintf(stderr, "medevac: --trace: %s\n", error.c_str());
            return 2;
        }
    }
    uint64_t seed = options.seed.value_or(ClockSeed());
    platform::Random::InitState(seed);
    platform::Trace::Event("start", {{"seed", seed}, {"headless", options.headless}});

    std::signal(SIGINT, OnInterrupt);
    std::signal(SIGTERM, OnInterrupt);
    int status = Run(options, root, std::move(*project));
    platform::Trace::Close();
    return status;
}
