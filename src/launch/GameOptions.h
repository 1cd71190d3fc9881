#pragma once
// The game's own options, applied to the first scene once it is built and before its first frame.

#include "bot/RunSummary.h"
#include "bot/SoakCheck.h"
#include "platform/app/CommandLine.h"
#include "platform/app/Engine.h"

#include <memory>
#include <string>

namespace launch {

// What the game's options keep running for the whole run.
struct GameRun {
    std::unique_ptr<game::RunSummary> summary;
    std::unique_ptr<game::SoakCheck> soak;
};

// --level N stores N as the level to play next; --map N makes every level entry build map N; --bot puts the
// built-in player on the touch input, --chaos random fingers; --summary and --levels record the levels and
// end the run; --soak checks every level entry. False, with
// `error` naming the option, when the scene has no game to apply them to, the map does not exist or the
// summary cannot be written.
bool ApplyGameOptions(const platform::LaunchOptions& options, platform::Engine& engine, GameRun& run,
                      std::string& error);

// Prints how the soak went: the level entries checked and the memory at level 10 and now, or the first rule
// that broke. False when one did.
bool ReportSoak(const game::SoakCheck& soak);

}  // namespace launch
