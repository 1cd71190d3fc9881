#pragma once
// The game's own options, applied to the first scene once it is built and before its first frame.

#include "platform/app/CommandLine.h"

#include <string>

namespace launch {

// --level N stores N as the level to play next; --map N makes every level entry build map N. False, with
// `error` naming the option, when the scene has no game to apply them to or the map does not exist.
bool ApplyGameOptions(const platform::LaunchOptions& options, std::string& error);

}  // namespace launch
