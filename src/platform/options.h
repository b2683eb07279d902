// The player's own command-line options (the harness options, the window options and the FM chip
// choice), taken off the command line before start-up sees what remains.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/backend.h"

namespace qx {

struct RunOptions {
    bool help = false;       // --help
    bool version = false;    // --version
    bool headless = false;   // --headless
    bool seedGiven = false;  // --seed N
    std::uint64_t seed = 0;  // a negative N is taken modulo 2^64
    std::string inputFile;      // --input FILE
    std::string recordFile;     // --record FILE
    std::int64_t frames = -1;   // --frames N (-1: no limit)
    std::string screenshotDir;  // --screenshot-dir DIR
    std::string saveDir;        // --save-dir DIR
    std::string dumpFramesDir;  // --dump-frames DIR
    std::string audioOut;       // --audio-out FILE
    std::string opl;            // --opl NAME (empty: the default chip)
    DisplayOptions display;     // --scale N, --aspect, --fullscreen, --windowed, --smooth, --sharp, --no-audio, --volume N
    std::string settingsFile;   // --settings FILE (empty: the user's own, and none when headless)
    bool showFrameRate = false; // --show-fps
    bool verbose = false;       // --verbose
    // For authors: where play starts instead of the title screen (-1: not given).
    bool newGame = false;       // --new-game
    int loadSlot = -1;          // --load-slot N (0..4)
    int startMap = -1;          // --start-map M, a number
    std::string startMapName;   // --start-map NAME (the game's own name of a map)
    int startX = -1, startY = -1;  // --start-pos X Y
    int battle = -1;            // --battle FORMATION
};

// Takes the options off `args` (the arguments after the program name; "--" ends the options) and
// leaves the rest, in order, in `rest`. Options may stand anywhere, as "--name VALUE" or
// "--name=VALUE". Returns false with a one-line message in `error` (exit status 2) for an unknown
// option, a missing or bad value.
bool parseRunOptions(const std::vector<std::string>& args, RunOptions& options,
                     std::vector<std::string>& rest, std::string& error);

// The lines of --help that describe these options (each ends in a newline).
std::string runOptionsHelp();

}  // namespace qx
