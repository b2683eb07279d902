// Key states, the control reader and the joystick.
#pragma once

#include <array>
#include <cstdint>

#include "words.h"

namespace qx {

struct Platform;

// Scan codes (set 1) the game names.
namespace scan {
constexpr int Esc = 1, Enter = 28, Ctrl = 29, LShift = 42, Alt = 56, Space = 57, Tab = 15, J = 36;
constexpr int F1 = 59, F2 = 60, F3 = 61, F4 = 62, F5 = 63, F6 = 64, F7 = 65, F8 = 66, F9 = 67, F10 = 68;
constexpr int NumLock = 69, Home = 71, Up = 72, PgUp = 73, Left = 75, Right = 77, End = 79, Down = 80, PgDn = 81;
constexpr int F11 = 87, F12 = 88;
}  // namespace scan

// Controls entries.
namespace ctl {
constexpr int Up = 0, Down = 1, Left = 2, Right = 3, Use = 4, Cancel = 5, Menu = 6, Extra = 8;
}

struct Input {
    std::array<std::uint8_t, 128> live{};      // bit 0 down, bit 1 pressed since last snapshot; [0] = last code pressed
    std::array<std::uint8_t, 128> snapshot{};
    std::array<Word, 21> controls{};           // Controls
    std::array<Word, 21> keyTable{};           // KeyTable: scan codes of the control keys
    std::array<Word, 15> joystick{};           // 0..3 poll, 9..14 calibration
    std::array<Word, 2> joyPresent{};          // presence flags
    int useButtonState = 0, secondButtonState = 0;
};

void takeKeySnapshot(Platform& pf);
int keyState(Platform& pf, int code);
int waitForKeyPress(Platform& pf);
int pollJoystick(Platform& pf, Word* joy, int number);
// Feeds a press (down) or release of a scan code into the live table, as the keyboard handler does.
void keyboardHandler(Platform& pf, int code, bool down);
// Takes the press of a key out of this frame's snapshot, so that it reads as held (1) or up (0): for a
// screen that must not take a key that was already down when it appeared.
void dropKeyPress(Platform& pf, int code);
// Fills Controls for this frame from the snapshot and the joystick. On the recalibrate key it calls
// pf.recalibrateJoystick (set by the shell to the joystick calibration screen) and then polls both
// sticks; without one set (keyboard only) the key does nothing.
void readControls(Platform& pf);
// The scan code of the key that fired control c (0 up .. 6 menu) in this frame: of the control's
// keys newly pressed, the last in the key table; when none was (the joystick fired it), its first key.
int controlKey(Platform& pf, int control);

}  // namespace qx
