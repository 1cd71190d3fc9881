#pragma once
// --map-picture: enters the level headless, then draws a plan of it from straight above, offscreen, and
// writes it as a PNG.

#include "platform/app/CommandLine.h"
#include "platform/app/Engine.h"

#include <cstdint>

namespace launch {

// Returns the exit status.
int RunMapPicture(platform::Engine& engine, const platform::LaunchOptions& options, uint64_t& frames);

}  // namespace launch
