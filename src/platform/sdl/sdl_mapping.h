// The input mapping resolved for the window: what each SDL key and gamepad button gives, and the
// gamepads' buttons and left stick turned into key events.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/mapping.h"
#include "platform/pad_keys.h"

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

// padButtonKeys and padStickKeys of the resolved mapping.
void padButton(const ResolvedMapping& m, PadKeys& pad, int button, bool down, std::vector<InputEvent>& out);
void padStick(const ResolvedMapping& m, PadKeys& pad, int axis, int value, std::vector<InputEvent>& out);

}  // namespace qx
