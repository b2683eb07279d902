// The frame timer, the display refresh wait and the end of a frame.
#include "platform/timing.h"

#include "platform/harness.h"
#include "platform/platform.h"

namespace qx {

namespace {

// Time passed: let the window breathe (and notice a close or an ending signal) and deliver due key
// repeats.
void afterWait(Platform& pf) {
    actOnExitSignal(pf);
    if (!pf.backend->simulated()) pumpBackendEvents(pf);
    else if (pf.backend->closeRequested()) requestCleanExit(pf);
    if (pf.harness && pf.harness->heldKeys > 0) deliverKeyRepeats(pf);
}

}  // namespace

void startFrameTimer(Platform& pf, Word* flag, int units) {
    FrameTimer& t = pf.timer;
    // The caller's flag is cleared; the wait itself tells when the interval has passed.
    if (flag != nullptr) flag[0] = 0;
    const std::uint64_t now = pf.backend != nullptr ? pf.backend->nowMicros() : 0;
    const std::uint64_t length = static_cast<std::uint64_t>(units > 0 ? units : 0) * kTimerUnitMicros;
    // Fast-forward shortens the wait on the wall clock only; the game clock moves by the whole length.
    t.deadline = now + (pf.backend != nullptr && !pf.backend->simulated() ? length / static_cast<std::uint64_t>(pacingSpeed(pf.pacing)) : length);
    t.clockDeadline = t.clock + length;
    t.running = true;
}

void awaitFrameTimer(Platform& pf) {
    FrameTimer& t = pf.timer;
    if (pf.backend != nullptr && t.running) {
        pf.backend->sleepUntilMicros(t.deadline);
        if (t.clock < t.clockDeadline) t.clock = t.clockDeadline;
        afterWait(pf);
    }
    t.running = false;
    endFrame(pf);
}

void waitRefresh(Platform& pf) {
    if (pf.backend == nullptr) return;
    const std::uint64_t now = pf.backend->nowMicros();
    if (pf.backend->simulated()) {
        pf.backend->sleepUntilMicros(now + kRefreshMicros);
    } else if (const int speed = pacingSpeed(pf.pacing); speed > 1) {
        pf.backend->sleepUntilMicros(now + kRefreshMicros / static_cast<std::uint64_t>(speed));
    } else {
        // The next start of a display refresh at 70 per second.
        const std::uint64_t k = now * 70 / 1000000 + 1;
        pf.backend->sleepUntilMicros((k * 1000000 + 69) / 70);
    }
    pf.timer.clock += kRefreshMicros;
    afterWait(pf);
}

}  // namespace qx
