// The platform layer's state: everything the game reaches of the machine.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/backend.h"
#include "platform/draw.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/music.h"
#include "platform/options_screen.h"
#include "platform/pacing.h"
#include "platform/states.h"
#include "platform/text.h"
#include "platform/timing.h"
#include "platform/video.h"

namespace qx {

struct Harness;  // headless runs: replayed input, recording, frame dumps (harness.h)

struct Platform {
    Backend* backend = nullptr;
    Video video;
    TextState text;
    TileMapBinding tiles;
    Input input;
    FrameTimer timer;
    RecordBinding record;
    std::shared_ptr<MusicPlayer> music;
    std::shared_ptr<Harness> harness;
    Pacing pacing;   // fast-forward, pause, frame-rate display (window runs)
    StateKeys states;  // save states and rewind, as the window's keys ask for them
    // Called at the end of every frame (set by the shell): where the states asked for are taken,
    // loaded and stepped back through.
    std::function<void()> frameEnded;
    OptionsScreen optionsScreen;  // the window's options over the paused game
    PlayerSettings settings;      // the settings file the options screen writes
    std::string screenshotStem;   // the screenshots' directory and name (files.h), once a game file is chosen
    bool verbose = false;  // --verbose: what the player loads is said on the terminal
    std::function<void()> recalibrateJoystick;  // set by the shell
    bool exiting = false;  // an ExitRequest has been thrown: the waits no longer throw
    std::string terminalLog;  // the file terminal messages go to (a window program on Windows), or empty
};

// Thrown from inside any wait when the run must end by the clean exit (--frames reached, the window
// closed). The shell catches it at the top and runs the clean exit.
struct ExitRequest {
    int status = 0;
};

}  // namespace qx
