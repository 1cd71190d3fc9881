#pragma once
// The command line of medevac: a table of options, each with its value check and its line of help.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct LaunchOptions {
    bool headless = false;
    std::optional<uint64_t> frames;  // none: run until the game quits
    std::optional<uint64_t> seed;    // none: seeded from the clock
    float frameTime = 1.0f / 60.0f;  // headless frame time in seconds
    bool fixedFrameTime = false;     // --frame-time given: a windowed run steps by it too, not by the clock
    std::string tracePath;
    std::string inputScript;  // fingers from a script of timed events (see docs/input-script.md)
    std::string recordPath;   // the run's fingers written as such a script
    std::string audioRecordPath;  // the run's mixed sound written as a WAV (headless runs)
    std::string assetRoot;      // empty: the assets beside the program, or the installed ones
    std::string dataDirectory;  // empty: the user's data folder
    std::string scene;          // empty: the first scene of the project settings
    bool checkAssets = false;
    int width = 540;  // window size in screen units
    int height = 960;
    bool fullscreen = false;
    std::string screenshotPath;  // set: render offscreen, write this PNG and exit
    std::string dumpPath;        // set: write the live scene tree as JSON and exit
    double at = 0;               // game time of the screenshot and the dump in seconds
    std::string mapPicturePath;  // set: draw a plan of the level from above, write this PNG and exit
    // The game's own options: parsed here, applied by the game.
    std::optional<int> level;  // start at this sequential level
    std::optional<int> map;    // load this map at every level entry
    std::string bot;           // "win" or "straight": the built-in player plays; empty: nobody does
    std::optional<int> levels;  // stop once this many levels have been settled and left
    std::string summaryPath;    // one JSON line per level settled and left
    bool chaos = false;         // random restless fingers play
    bool soak = false;          // check at every level entry that nothing was left behind
};

struct ParsedCommandLine {
    enum class Outcome { Run, ShowHelp, Error };
    Outcome outcome = Outcome::Run;
    LaunchOptions options;
    std::string error;  // set for Outcome::Error, naming the option and what was wrong
};

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments);
std::string CommandLineHelp(const std::string& program);

}  // namespace platform
