// What ends a run on Windows: Ctrl+C, Ctrl+Break and the closing of the console (or the log-off
// and shut-down of the system) reach the console's control handler, which sets the flag that the
// next wait turns into the clean exit. A handler runs on a thread of its own; the flag is the one
// piece of the program's state outside the game state, as the handler cannot reach it.
#include "platform/signals.h"

#include <windows.h>

#include <atomic>
#include <csignal>

namespace qx {

namespace {

std::atomic<int> received{0};

BOOL WINAPI onConsoleControl(DWORD event) {
    const int s = event == CTRL_C_EVENT ? SIGINT : SIGTERM;
    if (received.load() != 0 && (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT))
        return FALSE;  // the second one: the system's own handler ends the program at once
    int none = 0;
    received.compare_exchange_strong(none, s);
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) {
        // The system ends the program when this returns: give the clean exit its few seconds
        // (the program ends from the main thread before then).
        ::Sleep(4500);
    }
    return TRUE;
}

}  // namespace

void installExitSignals() { ::SetConsoleCtrlHandler(onConsoleControl, TRUE); }

int pendingExitSignal() { return received.load(); }

}  // namespace qx
