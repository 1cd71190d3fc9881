// medevac: parses the command line, finds the assets and the data folder, starts the engine on the first
// scene and runs frames until the game quits: in a window, headless, or offscreen for a screenshot; with
// --dump, the scene tree is written at the time of --at.

#include "launch/FrameLoops.h"
#include "launch/GameOptions.h"
#include "launch/MapPictureRun.h"
#include "platform/app/CommandLine.h"
#include "platform/app/Engine.h"
#include "platform/app/Log.h"
#include "platform/app/MessageText.h"
#include "platform/app/Pause.h"
#include "platform/app/Random.h"
#include "platform/app/Screen.h"
#include "platform/app/Trace.h"
#include "platform/assets/AssetCheck.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioRecorder.h"
#include "platform/audio/SdlAudioDevice.h"
#include "platform/device/DesktopDevice.h"
#include "platform/input/FingerRecorder.h"
#include "platform/input/FingerScript.h"
#include "platform/input/ScriptedFingers.h"
#include "platform/input/TouchInput.h"

#include <SDL.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Atomic because a signal handler writes it while the program may be anywhere in a frame. Run
// hands it to the headless, screenshot and windowed loops.
std::atomic<bool> interrupted{false};

// Sets the flag and nothing more, since very little may be done inside a signal handler.
void OnInterrupt(int) { interrupted = true; }

// The seed when none is given on the command line. The steady clock's count differs from one run
// to the next, and main puts the chosen value in the trace so that a run can be repeated.
uint64_t ClockSeed() {
    return static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

// The asset folder given on the command line; else the one a build puts beside the program; else the
// installed one, found from the program's own folder so that the game runs wherever it was installed.
std::filesystem::path AssetFolder(const platform::LaunchOptions& options) {
    // Returned untested; main checks that it is a folder.
    if (!options.assetRoot.empty()) return options.assetRoot;
    std::filesystem::path programFolder;
    // SDL allocates this string and the caller frees it. When SDL returns null, programFolder
    // stays empty and the folder tried next is plain "assets" in the working directory.
    if (char* base = SDL_GetBasePath()) {
        programFolder = base;
        SDL_free(base);
    }
    std::filesystem::path beside = programFolder / "assets";
    std::error_code ec;
    // The error_code overload reports a missing or unreadable path as false instead of throwing.
    if (std::filesystem::is_directory(beside, ec)) return beside;
    // Folds ".." by text alone, without touching the disk: "/opt/bin/../share" becomes
    // "/opt/share".
    return (programFolder / MEDEVAC_INSTALLED_ASSETS).lexically_normal();
}

// Reports an output that could not be written; the run's status, made a failure if it was none.
int Failed(const char* option, const std::string& error, int status) {
    std::fprintf(stderr, "medevac: %s: %s\n", option, error.c_str());
    return status == 0 ? 1 : status;
}

void PrintFaults(const platform::AssetErrors& errors) {
    for (const platform::AssetError& error : errors) std::fprintf(stderr, "%s\n", error.ToString().c_str());
}

int RunAssetCheck(const platform::AssetRoot& root) {
    // Keeps log lines written during the check out of the fault list, which also goes to standard
    // error. The closing count goes to standard output.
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

// Where the run's sounds go: a recording with --record-audio, the sound card in a window, nowhere for the
// runs that only draw a picture or run headless.
// Returns the recorder, if that is where.
platform::AudioRecorder* StartAudio(const platform::LaunchOptions& options, const platform::AssetRoot& root,
                                    platform::Engine& engine) {
    const std::filesystem::path sounds = root.path() / "Resources" / "Sounds";
    platform::Audio& audio = engine.service<platform::Audio>();
    // Tested first, so that a headless or picture run can still record its sound.
    if (!options.audioRecordPath.empty()) {
        auto recorder = std::make_unique<platform::AudioRecorder>(engine, sounds);
        // Taken before the move, because the audio service then owns the recorder. The caller may
        // use the pointer only while the service keeps this output.
        platform::AudioRecorder* recording = recorder.get();
        audio.SetOutput(std::move(recorder));
        return recording;
    }
    if (options.headless || !options.screenshotPath.empty() || !options.mapPicturePath.empty()) return nullptr;
    std::string error;
    // A sound card that does not open costs a warning, not the run.
    if (auto device = platform::SdlAudioDevice::Open(sounds, error))
        audio.SetOutput(std::move(device));
    else
        platform::Log::Warning("audio: " + error + "; the game plays silently");
    return nullptr;
}

// Plays one run from start to finish and returns the exit status: 2 when an option cannot be
// applied, 1 when the scene does not load, otherwise what the frame loop and the closing steps
// below make of it.
int Run(const platform::LaunchOptions& options, const platform::AssetRoot& root, platform::ProjectSettings project,
        uint64_t seed) {
    std::optional<platform::FingerScript> script;
    if (!options.inputScript.empty()) {
        std::string error;
        script = platform::LoadFingerScript(options.inputScript, error);
        if (!script) {
            std::fprintf(stderr, "medevac: --input: %s\n", error.c_str());
            return 2;
        }
    }
    // Locals are destroyed in reverse order, so the device services declared here outlive the
    // engine declared below.
    platform::DesktopDevice desktop(options.dataDirectory);
    platform::ScopedDevice device(desktop.services());

    platform::EngineSettings settings;
    // Must be read before the next line moves the project settings away.
    settings.fixedDeltaTime = project.fixedTimestep;
    settings.project = std::move(project);
    settings.assetRoot = root;
    platform::Engine engine(settings);
    platform::Vector2 screen{static_cast<float>(options.width), static_cast<float>(options.height)};
    engine.service<platform::Screen>().SetSize(screen);
    platform::AudioRecorder* audioRecorder = StartAudio(options, root, engine);
    // The sound pauses and resumes with the game.
    platform::Subscription soundPause = engine.service<platform::Pause>().changes().Subscribe(
        [&audio = engine.service<platform::Audio>()](bool paused) { paused ? audio.Pause() : audio.Resume(); });
    std::vector<float> recordedFrames;
    if (script) {
        // The frame times are taken out before the rest of the script moves into the input source;
        // the other order would lose them. They are passed only to the headless loop, and stay
        // empty without a script.
        recordedFrames = std::move(script->frameSeconds);
        engine.service<platform::TouchInput>().AddSource(std::make_unique<platform::ScriptedFingers>(std::move(*script)));
    }
    std::unique_ptr<platform::FingerRecorder> recorder;
    if (!options.recordPath.empty()) {
        char header[160];
        // Nine significant digits are enough to read the same float back, so a replay steps by
        // exactly the recorded frame time. Even a 20-digit seed fits the buffer.
        std::snprintf(header, sizeof header, "recorded fingers; play back with --input FILE --seed %llu --frame-time %.9g",
                      static_cast<unsigned long long>(seed), static_cast<double>(options.frameTime));
        recorder = std::make_unique<platform::FingerRecorder>(engine, options.recordPath, header);
        if (std::string error; !recorder->ok(error)) {
            std::fprintf(stderr, "medevac: --record: %s\n", error.c_str());
            return 2;
        }
    }
    std::string scene = options.scene.empty() ? engine.projectSettings().firstScene : options.scene;
    if (!engine.world().LoadScene(scene)) {
        std::fprintf(stderr, "medevac: the scene %s does not load\n", platform::QuotedText(scene).c_str());
        return 1;
    }
    // Owns the summary and the soak check for as long as frames run. It is declared after the
    // engine, so it is destroyed first.
    launch::GameRun gameRun;
    if (std::string error; !launch::ApplyGameOptions(options, engine, gameRun, error)) {
        std::fprintf(stderr, "medevac: %s\n", error.c_str());
        return 2;
    }

    uint64_t frames = 0;
    int status = 0;
    // The order decides when several options are given: a map picture comes before headless, and
    // headless before a screenshot.
    if (!options.mapPicturePath.empty())
        status = launch::RunMapPicture(engine, options, frames);
    else if (options.headless)
        status = launch::RunHeadless(engine, options, interrupted, frames, recordedFrames);
    else if (!options.screenshotPath.empty())
        status = launch::RunScreenshot(engine, options, interrupted, frames);
    else
        status = launch::RunWindowed(engine, options, interrupted, frames);
    const platform::TimeState& time = engine.time();
    std::printf("ran %llu frames, %.2f s of game time, %zu objects\n", static_cast<unsigned long long>(frames),
                time.time, engine.world().objectCount());
    // A broken soak rule makes the status 1, whatever the loop returned.
    if (gameRun.soak && !launch::ReportSoak(*gameRun.soak)) status = 1;
    std::string error;
    // Each output is finished even when an earlier one failed, and Failed keeps a status that is
    // already nonzero: a 2 stays 2, a 0 becomes 1. This comes before Shutdown because the audio
    // recorder belongs to the engine's audio service.
    if (audioRecorder && !audioRecorder->Save(options.audioRecordPath, error))
        status = Failed("--record-audio", error, status);
    if (recorder && !recorder->Close(error)) status = Failed("--record", error, status);
    if (gameRun.summary && !gameRun.summary->Close(error)) status = Failed("--summary", error, status);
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
        // The same test covers a folder that was given and one that was searched for; only the
        // message differs.
        if (options.assetRoot.empty())
            std::fprintf(stderr, "medevac: no asset folder beside the program nor at '%s'; give one with --assets DIR\n",
                         assets.string().c_str());
        else
            std::fprintf(stderr, "medevac: --assets: no asset folder at '%s'\n", assets.string().c_str());
        return 2;
    }
    platform::AssetRoot root(assets);
    // Comes before the project settings are loaded, so that settings which do not load cannot keep
    // the check from running.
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
    // The generator is seeded before Run loads the scene, so numbers drawn during loading follow
    // from the seed too. Run gets the same value for the header of a finger recording.
    uint64_t seed = options.seed.value_or(ClockSeed());
    platform::Random::InitState(seed);
    platform::Trace::Event("start", {{"seed", seed}, {"headless", options.headless}});

    // The first SIGINT or SIGTERM ends the run after its frame; the handler then gives way to the default,
    // so that a second one stops the process even where no frame is being run.
    struct sigaction stop {};
    stop.sa_handler = OnInterrupt;
    // The reset applies to each signal separately: after a SIGINT, a second SIGINT meets the
    // default action, while a first SIGTERM still only sets the flag.
    stop.sa_flags = SA_RESETHAND;
    sigemptyset(&stop.sa_mask);
    sigaction(SIGINT, &stop, nullptr);
    sigaction(SIGTERM, &stop, nullptr);
    int status = Run(options, root, std::move(*project), seed);
    // Closed after Run has returned and its engine is gone, so events traced during teardown still
    // find the trace open. Run's early failures pass through here as well.
    if (std::string error; !platform::Trace::Close(error)) status = Failed("--trace", error, status);
    return status;
}
