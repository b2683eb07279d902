// The wall-clock pace of a window run: fast-forward (3 times while held, 10 times as a switch),
// pause with single frames on, and the frame-rate display. Only the waiting changes: the frames
// and everything in them are the same as at the normal pace, and a headless run never waits.
#pragma once

#include <cstdint>
#include <string>

namespace qx {

struct Platform;
struct InputEvent;

struct Pacing {
    bool fastHeld = false;      // the fast key is down
    bool turbo = false;         // the turbo switch is on
    bool paused = false;
    int steps = 0;              // frames to run before holding again while paused
    bool showFrameRate = false;
    // The window reported a switch to or from fullscreen: the settings keep the new choice.
    bool fullscreenChanged = false;
    bool fullscreen = false;
    // Frames counted against the wall clock for the display.
    bool counting = false;
    std::uint64_t countStart = 0;
    int counted = 0;
    double framesPerSecond = 0;
    std::string status;         // the line last handed to the window
};

// 1, kFastSpeed or kTurboSpeed: how many times as fast as the game's own pace the frames go.
int pacingSpeed(const Pacing& p);

// Carries out one of the player's own actions (a Comfort input event).
void applyComfort(Platform& pf, const InputEvent& e);

// At the end of every frame of a window run: counts the frame for the display, updates the status
// line, and holds the run here while it is paused (the window stays alive, the sound stops), until
// it goes on or a single frame is asked for.
void paceFrameEnd(Platform& pf);

// Hands the window its status line (the pace, the frame rate, rewind, a notice about the states)
// when it changed.
void showStatus(Platform& pf);

// Holds the run while it is paused, until it goes on, a single frame is asked for, or a state key
// wants the game (paceFrameEnd's wait).
void holdWhilePaused(Platform& pf);

// The status line for a pace and a frame rate ("12.8 fps", "x3", "PAUSED"), empty when nothing is
// to be shown.
std::string pacingStatus(const Pacing& p);

}  // namespace qx
