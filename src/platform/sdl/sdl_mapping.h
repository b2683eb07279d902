// The input mapping resolved for the window: what each SDL key and gamepad button gives, and the
// gamepads' buttons and left stick turned into key events.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/mapping.h"

namespace qx {

struct ResolvedMapping {
    std::vector<Target> keys;       // by SDL scancode
    std::vector<Comfort> altKeys;   // by SDL scancode: the action of Alt + that key
    std::vector<Target> buttons;    // by SDL game controller button
    bool gamepads = true, stickArrows = true;
    bool pauseKeyMapped = false;    // the Pause key was given a target of its own
};

// The built-in PC layout with the mapping's entries over it. Names that SDL does not know are left
// out, each with a line in `notes`.
ResolvedMapping resolveMapping(const InputMapping& m, std::vector<std::string>& notes);

// The gamepads as keys. A scan code is down while any button or the stick holds it, so that the
// d-pad and the stick can both give the arrows.
struct PadKeys {
    std::array<int, 128> holders{};
    std::array<int, kComfortActions> comfortHolders{};
    std::array<int, 2> stick{};  // the left stick's x and y: -1, 0 or 1
    // Back and Start together open the options screen: Back's own press is withheld until it is
    // known not to start the combination (as Alt is for the window's keys).
    enum class Back { Up, Withheld, Delivered, Combination };
    Back back = Back::Up;
    bool startSwallowed = false;
};

// A button of any gamepad (an SDL game controller button) going down or up. Back held and Start
// pressed is the options screen; neither button then reaches the game.
void padButton(const ResolvedMapping& m, PadKeys& pad, int button, bool down, std::vector<InputEvent>& out);
// The left stick's axis (0 x, 1 y) at its new value (-32768..32767): past half way it presses the
// arrow of that side, back within a quarter it lets go.
void padStick(const ResolvedMapping& m, PadKeys& pad, int axis, int value, std::vector<InputEvent>& out);

}  // namespace qx
