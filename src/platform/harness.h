// Runs without a person: replayed input, recorded input, the frame limit and frame dumps.
//
// Use: parse the options, make the backend, point Platform::backend at it, then setUpHarness
// (which also opens --audio-out). Frame k's replayed and live events enter the live key table when
// frame k starts; every return from awaitFrameTimer, and every 80 timer units spent in
// waitForKeyPress, ends a frame (endFrame, timing.h). At the end call finishHarness.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/backend.h"

namespace qx {

struct Platform;
struct RunOptions;

// One line of an input file, resolved: "tap" is a down and an up in the same frame, "hold KEY N"
// a down at FRAME and an up at FRAME + N.
struct ReplayEvent {
    std::int64_t frame = 0;
    InputEvent event;
};

struct Harness {
    // Replay.
    std::vector<ReplayEvent> events;  // in order of frame
    std::size_t nextEvent = 0;
    bool replayJoysticks = false;     // joysticks read the replayed state (headless, or --input given)
    std::array<JoystickReading, 2> joy{};
    std::array<bool, 2> joyAnswers{};
    // Repeat of held keys: game-clock time of the next repeated press, -1 = not held.
    std::array<std::int64_t, 128> repeatAt{};
    int heldKeys = 0;

    // Live events gathered during waits; they enter the live key table when the next frame starts.
    std::vector<InputEvent> pending;

    // The run ends by the clean exit when this frame ends (-1: never).
    std::int64_t frameLimit = -1;

    std::string dumpDir;      // --dump-frames (empty: none)
    std::string dumpPath;     // reused name buffer
    std::vector<std::uint8_t> dumpBuffer;  // reused bitmap buffer
    std::FILE* record = nullptr;  // --record
    std::array<JoystickReading, 2> recordedJoy{};  // what the recording last said of each stick
    std::array<bool, 2> recordedJoyAnswers{};
    std::string recordPath;

    // An output of the run (frame dump, recording, --audio-out) could not be written: the run
    // ends with status 1.
    bool outputFailed = false;

    Harness();
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;
};

// The scan code of a key name of the input file format ("ESC", "DIGIT1", "F12", ...; any letter
// case), or -1.
int keyCodeFromName(const std::string& name);
// The name of a scan code, or empty when it has none.
std::string keyNameFromCode(int code);

// Parses an input file's text. `source` names it in messages ("FILE:LINE: ..."). False with the
// message in `error` at the first malformed line.
bool parseInputScript(const std::string& text, const std::string& source,
                      std::vector<ReplayEvent>& events, std::string& error);
bool loadInputFile(const std::string& path, std::vector<ReplayEvent>& events, std::string& error);

// Makes pf.harness from the options: reads --input, opens --record, prepares --dump-frames,
// sets --audio-out on the backend, works out the frame limit (--frames N, or headless: 1000
// frames after the last event) and feeds the events of frame 0. pf.backend must be set; call it
// once the platform state is in place (the live key table is not cleared afterwards).
// False with a message (exit status 2) when a file cannot be read or created.
bool setUpHarness(Platform& pf, const RunOptions& options, std::string& error);
// Flushes and closes the recording and finishes --audio-out (the backend also finishes it when it
// is destroyed). Call it at the clean exit. False when an output of the run could not be written
// whole (its message is on standard error): the run's status is then 1.
bool finishHarness(Platform& pf);

// Feeds one event into the live key table (keys) or, when `replayed`, the replayed joystick state.
// Key events are recorded; keys that stay down (replayed or live) repeat on the game clock, so a
// replay repeats them by itself.
void feedInputEvent(Platform& pf, const InputEvent& event, bool replayed);
// Gathers the backend's live events into the pending list; throws ExitRequest when the window
// was closed.
void pumpBackendEvents(Platform& pf);
// Delivers the repeated presses of held keys that are due by the game clock.
void deliverKeyRepeats(Platform& pf);
// Records a joystick reading when it differs from what the recording last said.
void recordJoystick(Platform& pf, int stick, bool answers, const JoystickReading& reading);

// Throws ExitRequest{status} unless the run is already leaving (the clean exit then waits and fades
// without being interrupted again).
void requestCleanExit(Platform& pf, int status = 0);
// The clean exit, with the status that tells the signal, once an ending signal has arrived.
void actOnExitSignal(Platform& pf);

}  // namespace qx
