// The frame timer (80 units of 976 microseconds per game frame) and frame counting.
#pragma once

#include <cstdint>

#include "words.h"

namespace qx {

struct Platform;

constexpr int kFrameUnits = 80;
constexpr std::uint64_t kTimerUnitMicros = 976;
constexpr std::uint64_t kRefreshMicros = 1000000 / 70;  // one display refresh

struct FrameTimer {
    std::uint64_t deadline = 0;  // microseconds on the backend clock
    // Game time in microseconds: it moves as a headless run's simulated clock moves (by whole
    // frame intervals and display refreshes), in a window too, so that what runs on it (the repeat
    // of held keys, the frames of a wait for a key) is the same when a recording is replayed.
    std::uint64_t clock = 0;
    std::uint64_t clockDeadline = 0;
    bool running = false;
    std::int64_t frame = 0;      // number of the frame now running (frames are numbered from 0)
};

void startFrameTimer(Platform& pf, Word* flag, int units);
void awaitFrameTimer(Platform& pf);
// Wait one display refresh (about 1/70 s); presents nothing.
void waitRefresh(Platform& pf);

}  // namespace qx

namespace qx {
// Ends the running frame: dumps the displayed page when asked, flushes the recording, stops the
// run (ExitRequest) when the frame limit is reached, then starts the next frame by feeding its
// replayed events and the live backend events into the live key table.
void endFrame(Platform& pf);
}  // namespace qx
