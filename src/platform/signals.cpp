// The signals that end a run. A signal handler can only set a flag: the one piece of state of the
// program that lives outside the game state, as the handler cannot reach it.
#include "platform/signals.h"

#include <signal.h>

#include <csignal>

namespace qx {

namespace {

volatile std::sig_atomic_t received = 0;

constexpr int kExitSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void onExitSignal(int s) {
    if (received != 0) {
        // The second one: the clean exit is not waited for.
        ::signal(s, SIG_DFL);
        ::raise(s);
        return;
    }
    received = s;
}

}  // namespace

void installExitSignals() {
    struct sigaction sa {};
    sa.sa_handler = onExitSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int s : kExitSignals) ::sigaction(s, &sa, nullptr);
}

int pendingExitSignal() { return received; }

}  // namespace qx
