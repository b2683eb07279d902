// SIGINT, SIGTERM and SIGHUP end a run by the clean exit (which removes the scratch directory)
// at the next wait, in a window and headless alike; a second one ends the program at once.
#pragma once

namespace qx {

// Installs the handlers (once, at start).
void installExitSignals();
// The first of those signals that has arrived, or 0.
int pendingExitSignal();
// The exit status of a run ended by signal s: 128 + s, as a shell reports a program the signal
// ended.
constexpr int exitStatusOfSignal(int s) { return 128 + s; }

}  // namespace qx
