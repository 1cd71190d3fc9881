#pragma once
// The three ways the program runs the game's frames. Each stops when the game quits, after the frames asked
// for with --frames, or once `interrupted` is set (Ctrl-C, SIGTERM). With --dump, the headless and the
// offscreen runs stop after the first frame whose game time reaches --at and write the scene tree.

#include "platform/app/CommandLine.h"
#include "platform/app/Engine.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace launch {

// No window and no GL, at the fixed frame time, or frame for frame at the lengths a recording gives, then at
// the fixed frame time. Returns the exit status.
int RunHeadless(platform::Engine& engine, const platform::LaunchOptions& options, const std::atomic<bool>& interrupted,
                uint64_t& frames, const std::vector<float>& recordedFrames = {});

// Offscreen: runs at the fixed frame time without drawing, draws the first frame whose game time reaches the
// screenshot's and writes it, and the dump when asked for. Returns the exit status.
int RunScreenshot(platform::Engine& engine, const platform::LaunchOptions& options, const std::atomic<bool>& interrupted,
                  uint64_t& frames);

// In a window, at the real frame time (or at --frame-time when it is given), capped at the target frame rate
// (vsync paces the frames where the driver gives it). Escape or the back key pauses and resumes; losing focus
// or going to the background pauses; a paused game waits for the player, its pause panel drawn and working,
// and --frames counts only the frames that ran. Returns the exit status.
int RunWindowed(platform::Engine& engine, const platform::LaunchOptions& options, const std::atomic<bool>& interrupted,
                uint64_t& frames);

}  // namespace launch
