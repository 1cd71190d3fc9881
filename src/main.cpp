// medevac: parses the command line, starts the engine and runs frames until the game quits.

#include "platform/app/CommandLine.h"
#include "platform/app/Engine.h"
#include "platform/app/Log.h"
#include "platform/app/Random.h"
#include "platform/app/Trace.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

namespace {

std::atomic<bool> interrupted{false};

void OnInterrupt(int) { interrupted = true; }

uint64_t ClockSeed() {
    return static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

int RunHeadless(const platform::LaunchOptions& options) {
    platform::Engine engine;
    uint64_t frame = 0;
    while (!engine.quitRequested() && (!options.frames || frame < *options.frames)) {
        if (interrupted) engine.RequestQuit();
        engine.RunFrame(options.frameTime);
        ++frame;
    }
    const platform::TimeState& time = engine.time();
    std::printf("ran %llu frames, %.2f s of game time, %zu objects\n", static_cast<unsigned long long>(frame),
                time.time, engine.world().objectCount());
    engine.Shutdown();
    return 0;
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
    if (!options.headless) platform::Log::Info("this build has no window yet; running headless");
    int status = RunHeadless(options);
    platform::Trace::Close();
    return status;
}
