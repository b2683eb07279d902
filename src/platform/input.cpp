// Key states, the control reader and the joystick.
#include "platform/input.h"

#include <algorithm>

#include "platform/harness.h"
#include "platform/platform.h"

namespace qx {

namespace {

constexpr int kPressed = 3;   // down, and a press seen since the last snapshot
constexpr int kSeenBit = 2;   // a press seen since the last snapshot
constexpr int kClearedByWait = 126;  // waitForKeyPress clears states 0..125

// Joystick array entries (calibration).
constexpr int kJoyUp = 9, kJoyDown = 10, kJoyLeft = 11, kJoyRight = 12, kJoyUseButton = 13, kJoySecondButton = 14;
// Controls entries 10..13 keep the directions of the last call that read the joystick.
constexpr int kLastDirections = 10;

// KeyTable entries.
constexpr int kKeyUse = 4, kKeyCancel = 7, kKeyMenu = 9, kKeyRecalibrate = 11, kKeyExtra = 12;

// Time spent in waitForKeyPress ends a frame every 80 timer units.
constexpr std::uint64_t kWaitFrameMicros = kFrameUnits * kTimerUnitMicros;

int keyOf(Platform& pf, int entry) { return keyState(pf, pf.input.keyTable[static_cast<std::size_t>(entry)]); }

// A joystick array element as a button: pressed when it reads 0. An element number outside the
// array reads released.
bool buttonPressed(const Input& in, int element) {
    if (element < 0 || element >= static_cast<int>(in.joystick.size())) return false;
    return in.joystick[static_cast<std::size_t>(element)] == 0;
}

// Direction d held on the stick: the next key value from the one it had at the previous read.
Word heldUpValue(int p) { return static_cast<Word>(p == 0 ? 3 : p == 3 ? 2 : p == 2 ? 1 : p == 1 ? 2 : 3); }
Word heldOtherValue(int p) { return static_cast<Word>(p == 0 ? 3 : p == 3 ? 1 : p == 2 ? 1 : p == 1 ? 2 : 3); }

}  // namespace

void keyboardHandler(Platform& pf, int code, bool down) {
    if (code < 0 || code > 127) return;
    auto& live = pf.input.live;
    if (down) {
        live[static_cast<std::size_t>(code)] = kPressed;
        live[0] = static_cast<std::uint8_t>(code);
    } else {
        // Keep a press that no snapshot has seen yet.
        live[static_cast<std::size_t>(code)] &= kSeenBit;
    }
}

void takeKeySnapshot(Platform& pf) {
    pf.input.snapshot = pf.input.live;
    for (auto& b : pf.input.live) b = static_cast<std::uint8_t>(b & ~kSeenBit);
}

int keyState(Platform& pf, int code) {
    if (code < 0 || code > 127) return 0;
    return pf.input.snapshot[static_cast<std::size_t>(code)] & 3;
}

void dropKeyPress(Platform& pf, int code) {
    if (code < 0 || code > 127) return;
    pf.input.snapshot[static_cast<std::size_t>(code)] &= 1;
}

int waitForKeyPress(Platform& pf) {
    auto& live = pf.input.live;
    // Nothing waits for a key once the run is leaving, or where no key can come.
    if (pf.exiting || pf.backend == nullptr) return 0;
    live[0] = 0;
    // Frames end on the game clock: a replay of a window run ends them after the same refreshes.
    std::uint64_t frameEnd = pf.timer.clock + kWaitFrameMicros;
    while (live[0] == 0) {
        waitRefresh(pf);
        if (pf.exiting) return 0;
        if (pf.timer.clock >= frameEnd) {
            endFrame(pf);
            frameEnd += kWaitFrameMicros;
        }
    }
    int code = live[0];
    std::fill(live.begin(), live.begin() + kClearedByWait, 0);
    return code;
}

int pollJoystick(Platform& pf, Word* joy, int number) {
    const int stick = number == 0 ? 0 : 1;
    JoystickReading r;
    bool answers = false;
    Harness* h = pf.harness.get();
    // An x reading of 0 means the timer did not count: measured once more, a second 0 is a failure.
    for (int attempt = 0; attempt < 2; ++attempt) {
        answers = false;
        if (h != nullptr && h->replayJoysticks) {
            answers = h->joyAnswers[static_cast<std::size_t>(stick)];
            if (answers) r = h->joy[static_cast<std::size_t>(stick)];
        } else if (pf.backend != nullptr) {
            answers = pf.backend->readJoystick(stick, r);
        }
        if (!answers || r.x != 0) break;
    }
    if (!answers) r = JoystickReading{};
    if (h != nullptr) recordJoystick(pf, stick, answers, r);
    joy[0] = static_cast<Word>(r.x);
    joy[1] = static_cast<Word>(r.y);
    joy[2] = static_cast<Word>(r.button1);
    joy[3] = static_cast<Word>(r.button2);
    return r.x != -1 && r.x != 0 && r.y != -1 ? -1 : 0;
}

int controlKey(Platform& pf, int control) {
    // The key-table entries of each control: first entry, count.
    static constexpr int kKeys[7][2] = {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {kKeyUse, 3}, {kKeyCancel, 2}, {kKeyMenu, 2}};
    if (control < 0 || control > 6) return 0;
    const auto [first, count] = kKeys[control];
    int code = pf.input.keyTable[static_cast<std::size_t>(first)];
    for (int e = first; e < first + count; ++e)
        if (keyOf(pf, e) > 1) code = pf.input.keyTable[static_cast<std::size_t>(e)];
    return code;
}

void readControls(Platform& pf) {
    Input& in = pf.input;
    auto& c = in.controls;
    // 1.
    for (int i = 0; i <= 7; ++i) c[static_cast<std::size_t>(i)] = 0;
    // 2.
    for (int d = 0; d < 4; ++d) c[static_cast<std::size_t>(d)] = static_cast<Word>(keyOf(pf, d));
    c[ctl::Use] = static_cast<Word>(std::max({keyOf(pf, kKeyUse), keyOf(pf, kKeyUse + 1), keyOf(pf, kKeyUse + 2)}));
    c[ctl::Cancel] = static_cast<Word>(larger(keyOf(pf, kKeyCancel), keyOf(pf, kKeyCancel + 1)));
    c[ctl::Menu] = static_cast<Word>(larger(keyOf(pf, kKeyMenu), keyOf(pf, kKeyMenu + 1)));
    // 3.
    // Without a calibration screen (keyboard only) the key does nothing and no stick is read.
    if (keyOf(pf, kKeyRecalibrate) > 1 && pf.recalibrateJoystick) {
        pf.recalibrateJoystick();
        for (int j = 0; j < 2; ++j) in.joyPresent[static_cast<std::size_t>(j)] = static_cast<Word>(pollJoystick(pf, in.joystick.data(), j));
    }
    // 4.
    c[ctl::Extra] = static_cast<Word>(keyOf(pf, kKeyExtra));
    // 5.
    int stick = in.joyPresent[0] != 0 ? 0 : in.joyPresent[1] != 0 ? 1 : -1;
    if (stick < 0) return;
    int result = pollJoystick(pf, in.joystick.data(), stick);
    in.joyPresent[static_cast<std::size_t>(stick)] = static_cast<Word>(result);
    if (result == 0) return;
    // 6.
    const int x = in.joystick[0], y = in.joystick[1];
    auto last = [&](int d) { return static_cast<int>(c[static_cast<std::size_t>(kLastDirections + d)]); };
    if (y < in.joystick[kJoyUp]) c[ctl::Up] = heldUpValue(last(ctl::Up));
    if (y > in.joystick[kJoyDown]) c[ctl::Down] = heldOtherValue(last(ctl::Down));
    if (x < in.joystick[kJoyLeft]) c[ctl::Left] = heldOtherValue(last(ctl::Left));
    if (x > in.joystick[kJoyRight]) c[ctl::Right] = heldOtherValue(last(ctl::Right));
    // 7.
    int& u = in.useButtonState;
    if (u == 0) {
        if (buttonPressed(in, in.joystick[kJoyUseButton])) u = 2;
    } else if (u == 2) {
        c[ctl::Use] = 2;
        u = 3;
    } else if (u == 3) {
        c[ctl::Use] = 1;
        u = 0;
    } else {
        u = 0;
    }
    // 8.
    int& v = in.secondButtonState;
    if (v == 0) {
        if (buttonPressed(in, in.joystick[kJoySecondButton])) v = 1;
    } else if (v == 1) {
        c[ctl::Menu] = 2;
        if (!buttonPressed(in, in.joystick[kJoySecondButton])) v = 2;
    } else if (v == 2) {
        c[ctl::Cancel] = 2;
        v = 3;
    } else if (v == 3) {
        c[ctl::Cancel] = 1;
        v = 0;
    } else {
        v = 0;
    }
    // 9.
    for (int d = 0; d < 4; ++d) c[static_cast<std::size_t>(kLastDirections + d)] = c[static_cast<std::size_t>(d)];
}

}  // namespace qx
