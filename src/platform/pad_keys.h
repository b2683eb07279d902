// Gamepads as keys, for every backend: a button (numbered as padButtonName names them) gives what
// the mapping says, the left stick gives the arrows, and Back held with Start pressed opens the
// options screen.
#pragma once

#include <array>
#include <vector>

#include "platform/backend.h"
#include "platform/mapping.h"

namespace qx {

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

// A button of any gamepad going down or up; `buttons` holds what each button gives. Back held and
// Start pressed is the options screen; neither button then reaches the game.
void padButtonKeys(const std::vector<Target>& buttons, PadKeys& pad, int button, bool down, std::vector<InputEvent>& out);
// The left stick's axis (0 x, 1 y) at its new value (-32768..32767): past half way it presses the
// arrow of that side, back within a quarter it lets go.
void padStickKeys(bool stickArrows, PadKeys& pad, int axis, int value, std::vector<InputEvent>& out);

}  // namespace qx
