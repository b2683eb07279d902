// Which physical keys and gamepad buttons give the game which PC scan codes, and which of them run
// the player's own comfort actions (fast-forward, pause, ...) instead. The game's key table is not
// touched: this only says which physical key is which scan code.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace qx {

// The player's own actions; none of them ever reaches the game.
enum class Comfort {
    None = 0,
    Fast,        // held: the game runs 3 times as fast
    Turbo,       // toggle: 10 times as fast
    Pause,       // toggle: everything stands still
    Step,        // while paused: one frame on
    FrameRate,   // toggle: the frame-rate display
    Fullscreen,  // reported by the window when fullscreen was switched (a = 1 on, 0 off)
    Options,     // the options screen, over the paused game
    Screenshot,  // a PNG of the window's picture
    SaveState,   // the whole running game into the chosen state slot
    LoadState,   // the game as the chosen slot holds it
    Rewind,      // held: the game steps back through the last minutes of play
    StateSlot1,  // StateSlot1 + k - 1: state slot k (1..9) is chosen
    StateSlot9 = StateSlot1 + 8,
};
constexpr int kComfortActions = static_cast<int>(Comfort::StateSlot9) + 1;
constexpr Comfort stateSlot(int k) { return static_cast<Comfort>(static_cast<int>(Comfort::StateSlot1) + k - 1); }
constexpr int kFastSpeed = 3, kTurboSpeed = 10;

// The name of an action as the settings file writes it ("fast", "turbo", "pause", "step",
// "frame-rate", "options", "screenshot"), and back (Comfort::None for a name that is not one).
const char* comfortName(Comfort c);
Comfort comfortFromName(const std::string& name);

// What a physical key or a button gives: a scan code 1..127, nothing (0), or an action.
struct Target {
    int scanCode = 0;
    Comfort comfort = Comfort::None;
    bool operator==(const Target&) const = default;
};

struct InputMapping {
    // Physical keys by their SDL names ("W", "Keypad 8", "PrintScreen"), or "Alt+" and a key name
    // for a combination with Alt (actions only). Keys not named keep the built-in PC layout.
    std::vector<std::pair<std::string, Target>> keys;
    // Gamepad buttons by their SDL game controller names ("a", "b", "start", "back", "dpup", ...).
    std::vector<std::pair<std::string, Target>> buttons;
    bool gamepads = true;     // gamepads give keys (and are not read as game-port joysticks)
    bool stickArrows = true;  // the left stick gives the arrow keys
};

// The mapping a player gets with no settings: the comfort actions on Alt and a letter, and the
// gamepad's d-pad and left stick as the arrows, A Enter, B and Start Escape, Back Tab, the right
// shoulder fast-forward and the left shoulder the turbo.
InputMapping defaultInputMapping();

// The gamepad buttons by their names, in the numbering of the window's game controllers (a, b, x,
// y, back, guide, start, leftstick, rightstick, leftshoulder, rightshoulder, dpup, dpdown, dpleft,
// dpright); -1 or empty for what is none of them.
constexpr int kPadButtons = 15;
constexpr int kPadBack = 4, kPadStart = 6;
const char* padButtonName(int button);
int padButtonFromName(const std::string& name);

}  // namespace qx
