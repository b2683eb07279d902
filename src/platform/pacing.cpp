// Fast-forward, pause and the frame-rate display.
#include "platform/pacing.h"

#include <cstdio>

#include "platform/harness.h"
#include "platform/platform.h"
#include "platform/png_shot.h"
#include "platform/signals.h"

namespace qx {

namespace {

constexpr std::uint64_t kCountMicros = 500000;      // the frame rate is measured over half a second
constexpr std::uint64_t kPausedPollMicros = 15000;  // how often a paused run looks at the window

}  // namespace

// Joins the pace, the rewind mark and any notice into one line. It runs at every frame end and
// every poll of a pause, so the window is called only when the text differs from the last one.
void showStatus(Platform& pf) {
    std::string line = pacingStatus(pf.pacing);
    if (pf.states.rewindHeld) line += (line.empty() ? "" : " ") + std::string("REWIND");
    if (const std::string notice = currentStateNotice(pf); !notice.empty()) line += (line.empty() ? "" : "  ") + notice;
    if (line == pf.pacing.status) return;
    pf.pacing.status = line;
    pf.backend->setStatusLine(line);
}

namespace {

void countFrame(Platform& pf) {
    Pacing& p = pf.pacing;
    const std::uint64_t now = pf.backend->nowMicros();
    // The first frame end counted from is where the measure starts.
    if (!p.counting) {
        p.counting = true;
        p.countStart = now;
        p.counted = 0;
        return;
    }
    ++p.counted;
    // Divides by the time that really passed, since a frame end seldom falls on the half second
    // exactly: 30 frames in 500000 microseconds give 60.0. Until the next measure is full the old
    // figure stays.
    if (now - p.countStart >= kCountMicros) {
        p.framesPerSecond = static_cast<double>(p.counted) * 1e6 / static_cast<double>(now - p.countStart);
        p.counted = 0;
        p.countStart = now;
    }
}

}  // namespace

// The turbo switch wins over the held fast key; the two are not multiplied.
int pacingSpeed(const Pacing& p) { return p.turbo ? kTurboSpeed : p.fastHeld ? kFastSpeed : 1; }

std::string pacingStatus(const Pacing& p) {
    std::string line;
    if (p.showFrameRate) {
        char text[32];
        std::snprintf(text, sizeof text, "%.1f fps", p.framesPerSecond);
        line = text;
    }
    auto add = [&](const std::string& s) { line += (line.empty() ? "" : " ") + s; };
    // A pause hides the speed, which stays set and shows again when the run goes on.
    if (p.paused) add("PAUSED");
    else if (pacingSpeed(p) != 1) add("x" + std::to_string(pacingSpeed(p)));
    return line;
}

void applyComfort(Platform& pf, const InputEvent& e) {
    Pacing& p = pf.pacing;
    // For keys, e.a tells press from release. The held fast key follows both, while the switches
    // act on the press alone, or each would flip back on release.
    const bool down = e.a != 0;
    switch (static_cast<Comfort>(e.code)) {
    case Comfort::Fast: p.fastHeld = down; break;
    case Comfort::Turbo:
        if (down) p.turbo = !p.turbo;
        break;
    case Comfort::Pause:
        if (down) {
            p.paused = !p.paused;
            // Steps not yet used are dropped, so they cannot carry over into the next pause.
            p.steps = 0;
        }
        break;
    case Comfort::Step:
        if (down && p.paused) ++p.steps;
        break;
    case Comfort::FrameRate:
        if (down) {
            p.showFrameRate = !p.showFrameRate;
            p.counting = false;
        }
        break;
    case Comfort::Fullscreen:
        p.fullscreenChanged = true;
        // Here e.a is the window's new state and not a key press, so both values matter.
        p.fullscreen = down;
        break;
    case Comfort::Options:
        if (down) toggleOptionsScreen(pf);
        break;
    case Comfort::Screenshot:
        if (down) takeWindowPngScreenshot(pf);
        break;
    case Comfort::None: break;
    // Remaining actions, such as the save, load and rewind keys, go on with their releases too.
    default: applyStateKey(pf, e); break;
    }
}

void paceFrameEnd(Platform& pf) {
    if (pf.backend == nullptr || pf.backend->simulated()) return;
    Pacing& p = pf.pacing;
    countFrame(pf);
    showStatus(pf);
    // Comes before the pause test, so a pause switched on or off meanwhile is honoured at this
    // same frame end.
    if (pf.optionsScreen.open && !pf.exiting) runOptionsScreen(pf);
    if (!p.paused || pf.exiting) return;
    // A step already waiting lets one frame through without entering the hold.
    if (p.steps > 0) {
        --p.steps;
        return;
    }
    holdWhilePaused(pf);
}

void holdWhilePaused(Platform& pf) {
    if (pf.backend == nullptr || pf.backend->simulated()) return;
    Pacing& p = pf.pacing;
    const StateKeys& states = pf.states;
    if (!p.paused || pf.exiting) return;
    pf.backend->pauseAudio(true);
    // A state saved, loaded or rewound to while paused is taken care of at once (the pause holds
    // again afterwards).
    while (p.paused && p.steps == 0 && !pf.exiting && !states.saveAsked && !states.loadAsked && !states.rewindHeld) {
        showStatus(pf);
        pf.backend->sleepUntilMicros(pf.backend->nowMicros() + kPausedPollMicros);
        if (const int s = pendingExitSignal()) {
            // Sound is let go before the exit request, and in the catch below, so that leaving
            // this way does not keep it stopped.
            pf.backend->pauseAudio(false);
            requestCleanExit(pf, exitStatusOfSignal(s));
        }
        try {
            pumpBackendEvents(pf);
        } catch (...) {
            pf.backend->pauseAudio(false);
            throw;
        }
    }
    // Pays for the frame about to run. If two steps arrived in one poll, one is taken here and the
    // other by paceFrameEnd, so two frames run before the next hold.
    if (p.steps > 0) --p.steps;
    pf.backend->pauseAudio(false);
    // The frame-rate count starts afresh: the pause is not a slow frame.
    p.counting = false;
    showStatus(pf);
}

}  // namespace qx
